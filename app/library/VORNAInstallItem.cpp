/*
 * Takes one book from download to installed folder through steps joined by callbacks.
 * startInstall() posts startDownload(), which either finds the whole file already staged or runs a
 * connection that ends in transferEnded(); both ways lead to start(), which installs on a worker
 * and comes back through installEnded() to reportFinish(). The steps share m_attempt and
 * vornaState: a callback carries the attempt number it began with and is ignored once that number
 * has moved on. The callbacks hold the item weakly, so a shared_ptr must own it before a step
 * runs.
 */
#include "VORNAInstallItem.h"

#include "BookFileInstaller.h"
#include "CoreDataManager.h"
#include "CorePurchaseInfo.h"
#include "Dispatch.h"
#include "Utilities.h"
#include "VORNAInstallItemConnection.h"
#include "VORNAInstallItemDelegate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

std::shared_ptr<VORNAInstallItem> VORNAInstallItem::initWithDownloadURL(
    const QString &downloadURL, QObject *progressOwner, const std::shared_ptr<CorePurchaseInfo> &purchaseInfo,
    QWidget *alertView)
{
    auto item = std::make_shared<VORNAInstallItem>();
    item->resetWithDownloadURL(downloadURL, progressOwner, purchaseInfo, alertView);
    return item;
}

VORNAInstallItem::VORNAInstallItem() = default;

VORNAInstallItem::~VORNAInstallItem() = default;

void VORNAInstallItem::resetWithDownloadURL(const QString &downloadURL, QObject *progressOwner,
                                            const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, QWidget *alertView)
{
    // Raised before anything else changes: if attempt 3 is still installing, the item is now at 4
    // and installEnded(3, …) returns without touching the new attempt's fields.
    ++m_attempt;
    dropConnection();
    vornaState = Downloading;
    downloadAddress = downloadURL;
    this->progressOwner = progressOwner;
    this->purchaseInfo = purchaseInfo;
    this->alertView = alertView;
    // What an earlier attempt installed is that attempt's book: stopping or
    // failing this one must not delete it.
    installedBookPath.clear();
    stagingPath.clear();
}

void VORNAInstallItem::dropConnection()
{
    if (connection)
        connection->cancel();
    connection.reset();
}

void VORNAInstallItem::startInstall()
{
    // The posted step may run after a stop or a re-arm, so attempt and state are tested when it
    // runs, not when it is posted.
    const std::weak_ptr<VORNAInstallItem> weak = weak_from_this();
    const quint64 attempt = m_attempt;
    Dispatch::main([weak, attempt] {
        const std::shared_ptr<VORNAInstallItem> self = weak.lock();
        if (self && self->m_attempt == attempt && self->vornaState == Downloading)
            self->startDownload();
    });
}

void VORNAInstallItem::stopInstall()
{
    ++m_attempt;
    dropConnection();
    vornaState = Stopped;
}

void VORNAInstallItem::endDownload()
{
    // The attempt number stays as it is here; the state alone makes a late transferEnded() return.
    // With a path in installedBookPath, Stopped is also what turns isInstalled() true.
    dropConnection();
    vornaState = Stopped;
}

QString VORNAInstallItem::makeDirectory(const QString &folder, const QString &subDirectory)
{
    if (folder.isEmpty())
        return QString();
    const QString path = QDir(folder).filePath(subDirectory);
    // mkpath() also succeeds for a folder that already exists, so repeated calls are harmless.
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
        return QString();
    return path;
}

QString VORNAInstallItem::stagingFileName(const QString &uniqueId, const QString &downloadURL)
{
    // Hashing gives 40 hex digits whatever uniqueId contains, so no character of it can act as a
    // path separator in the file name.
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uniqueId.toUtf8(), QCryptographicHash::Sha1).toHex());
    // Only the path of the address is used, so a query never reaches the ending.
    // "/files/vol.1.epub" gives "epub", the part after the last dot; "/files/book" gives no ending
    // and the bare hash is the name.
    const QString lastComponent = QUrl(downloadURL).path().section(u'/', -1);
    const qsizetype dot = lastComponent.lastIndexOf(u'.');
    QString extension;
    if (dot >= 0) {
        for (QChar c : lastComponent.mid(dot + 1)) {
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
                extension.append(c);
        }
    }
    return extension.isEmpty() ? name : name + u'.' + extension;
}

void VORNAInstallItem::startDownload()
{
    const std::shared_ptr<CorePurchaseInfo> record = purchaseInfo.lock();
    if (!record || vornaState != Downloading)
        return;
    const QString folder = makeDirectory(CoreDataManager::sharedInstance().m_BookDataPath(), QStringLiteral("content"));
    if (folder.isEmpty()) {
        reportFinish(int(BookFileInstaller::FileSystemError));
        return;
    }
    stagingPath = QStringLiteral("%1/%2").arg(folder, stagingFileName(record->uniqueId, downloadAddress));
    // Only a complete transfer ever carries the staging name, so a file found
    // there is this book, whole.
    if (QFileInfo(stagingPath).isFile()) {
        start(stagingPath);
        return;
    }
    // The item owns the connection; a strong pointer in its callbacks would keep the item alive
    // for as long as the transfer holds them.
    const std::weak_ptr<VORNAInstallItem> weak = weak_from_this();
    const quint64 attempt = m_attempt;
    connection = std::make_unique<VORNAInstallItemConnection>(QUrl(downloadAddress));
    connection->start(
        stagingPath,
        [weak, attempt](qint64 received, qint64 total) {
            const std::shared_ptr<VORNAInstallItem> self = weak.lock();
            if (!self || self->m_attempt != attempt || self->vornaState != Downloading || !self->delegate)
                return;
            self->delegate->VornaMultiDownloadhelper(self.get(), received, total, self->progressOwner);
        },
        [weak, attempt](const OrvelNetworkThread::TransferResult &result) {
            if (const std::shared_ptr<VORNAInstallItem> self = weak.lock())
                self->transferEnded(attempt, result.ok);
        });
}

void VORNAInstallItem::transferEnded(quint64 attempt, bool ok)
{
    if (attempt != m_attempt || vornaState != Downloading)
        return;
    // Runs inside the connection's own finish callback, which has already given up its ticket, so
    // destroying the connection here cancels nothing.
    connection.reset();
    if (!ok) {
        // The unfinished file was never committed: nothing carries the name.
        reportFinish(TransferFailed);
        return;
    }
    start(stagingPath);
}

void VORNAInstallItem::start(const QString &path)
{
    const std::shared_ptr<CorePurchaseInfo> record = purchaseInfo.lock();
    if (!record)
        return;
    record->cellType = CorePurchaseInfo::Installing;
    // Leaving Downloading shuts out further progress reports and a second transferEnded() of the
    // same attempt.
    vornaState = InstallingState;
    // installEnded() deletes whatever this names, so a file passed to start() is used up by the
    // installation, successful or not.
    stagingPath = path;
    const QString fileType = record->fileType();
    const QString bookFolder = CoreDataManager::sharedInstance().m_BookDataPath();
    const std::weak_ptr<VORNAInstallItem> weak = weak_from_this();
    const quint64 attempt = m_attempt;
    // The worker gets copies of the path, type and folder and touches neither the item nor the
    // record. If the item is gone when the result arrives, nobody can take over the installed
    // book, so its folder is deleted.
    Dispatch::global([weak, attempt, path, fileType, bookFolder] {
        const BookFileInstaller::Result result = BookFileInstaller::install(path, fileType, bookFolder);
        Dispatch::main([weak, attempt, result] {
            if (const std::shared_ptr<VORNAInstallItem> self = weak.lock())
                self->installEnded(attempt, result.code, result.path);
            else if (!result.path.isEmpty())
                CoreDataManager::sharedInstance().DeleteBookPath(result.path);
        });
    });
}

void VORNAInstallItem::installEnded(quint64 attempt, qint64 code, const QString &path)
{
    if (attempt != m_attempt)
        return;
    // The staged file has served its purpose either way; one that fails to
    // install must not be taken for a good one next time.
    QFile::remove(stagingPath);
    if (code != 0) {
        // The toast shows the code as unsigned hex: 31 appears as 0x1F, and a negative code as its
        // 64-bit two's complement.
        if (alertView) {
            Utilities::displayToastWithMessage(
                alertView, QStringLiteral("도서 설치 중 오류가 발생 하였습니다.[0x%1]")
                               .arg(QString::number(quint64(code), 16).toUpper()));
        }
        reportFinish(int(code));
        return;
    }
    // Set before any report of success, because reportFinish(0) hands this path to the delegate.
    installedBookPath = path;
    const std::shared_ptr<CorePurchaseInfo> record = purchaseInfo.lock();
    if (!record) {
        reportFinish(0);
        return;
    }
    // The store's answer changes nothing here: the book is installed.
    const std::weak_ptr<VORNAInstallItem> weak = weak_from_this();
    // Both the success and the error answer end here. The attempt is tested again since the item
    // may be stopped or re-armed while the request is out.
    const auto finished = [weak, attempt] {
        const std::shared_ptr<VORNAInstallItem> self = weak.lock();
        if (self && self->m_attempt == attempt)
            self->reportFinish(0);
    };
    CoreDataManager::sharedInstance().RequestDownloadFileDown(
        record, [finished](const QString &, const QString &) { finished(); },
        [finished](const std::shared_ptr<PlatformError> &) { finished(); });
}

void VORNAInstallItem::reportFinish(int result)
{
    // The delegate may release the last other owner of this item during the call; this reference
    // keeps it alive until the call returns.
    const std::shared_ptr<VORNAInstallItem> keep = shared_from_this();
    if (delegate)
        delegate->VornaMultiDownloadDidFinish(this, result == 0 ? installedBookPath : QString(), progressOwner, result);
}
