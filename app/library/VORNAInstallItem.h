#pragma once

#include "BaseInstallItem.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CorePurchaseInfo;
class VORNAInstallItemConnection;
class VORNAInstallItemDelegate;

// One bought book's transfer and installation. The purchase record owns its
// item; a later download of the same record re-arms it.
//
// The file arrives in the staging file "content/<SHA-1 of uniqueId>.<ext>"
// of the current book folder; only a complete file ever carries that name.
// Installation runs on a worker thread; its result, and every write to the
// record, comes back to the GUI thread. A failed transfer or install is
// reported to the delegate with a non-zero result.
class VORNAInstallItem : public BaseInstallItem, public std::enable_shared_from_this<VORNAInstallItem> {
public:
    enum State { Downloading = 0, Stopped = 1, InstallingState = 2 };

    // Result codes of a failed transfer (the install step has its own).
    static constexpr int TransferFailed = int(0xE2110001);

    static std::shared_ptr<VORNAInstallItem> initWithDownloadURL(const QString &downloadURL, QObject *progressOwner,
                                                                 const std::shared_ptr<CorePurchaseInfo> &purchaseInfo,
                                                                 QWidget *alertView);
    VORNAInstallItem();
    ~VORNAInstallItem() override;

    void resetWithDownloadURL(const QString &downloadURL, QObject *progressOwner,
                              const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, QWidget *alertView);

    void startInstall() override;
    void stopInstall() override;
    bool isInstalling() const override { return vornaState == InstallingState; }
    bool isInstalled() const override { return vornaState == Stopped && !installedBookPath.isEmpty(); }
    // The finish was relayed: drops the connection, state 1.
    void endDownload();
    void startDownload();
    // Installs a complete file already at `path`.
    void start(const QString &path);
    // The folder joined with the sub-folder, created with its parents when
    // missing; empty when it cannot be made.
    static QString makeDirectory(const QString &folder, const QString &subDirectory);
    // The staging file name of a book: the hex SHA-1 of its uniqueId and the
    // ending of the address's last path component (ASCII letters and digits
    // only; none when it has none).
    static QString stagingFileName(const QString &uniqueId, const QString &downloadURL);

    int vornaState = Downloading;
    std::weak_ptr<CorePurchaseInfo> purchaseInfo;
    QPointer<QObject> progressOwner;
    VORNAInstallItemDelegate *delegate = nullptr;
    QPointer<QWidget> alertView;
    std::unique_ptr<VORNAInstallItemConnection> connection;
    QString downloadAddress;
    QString installedBookPath;
    // The staging file of the running attempt (empty before the transfer).
    QString stagingPath;

private:
    void dropConnection();
    void transferEnded(quint64 attempt, bool ok);
    void installEnded(quint64 attempt, qint64 code, const QString &path);
    void reportFinish(int result);

    // Raised by every re-arm and stop, so that a late result of an earlier
    // attempt is recognised and dropped.
    quint64 m_attempt = 0;
};
