#include "PdfCoverRender.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QVariant>

#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace PdfCoverRender {

namespace {

const QString HelperName = QStringLiteral("orvel-pdf-cover");

std::atomic<int> g_helpersRunning{0};

// How often a wait for the helper looks whether it should stop.
constexpr int StopPollMs = 20;

enum class HelperEnd { Exited, Failed, Stopped };

// Runs the helper to its end, its time limit or `stop`; a helper that
// does not end by itself is killed. The exit code and standard output are
// handed back for a helper that exited normally.
HelperEnd runHelper(const QString &program, const QStringList &arguments, int timeLimitMs,
                    const std::atomic<bool> *stop, int &exitCode, QByteArray &output)
{
    const QDeadlineTimer deadline(timeLimitMs);
    QProcess helper;
    helper.setStandardInputFile(QProcess::nullDevice());
    helper.setStandardErrorFile(QProcess::nullDevice());
    helper.start(program, arguments, QIODevice::ReadOnly);
    const auto end = [&helper](HelperEnd how) {
        if (helper.state() != QProcess::NotRunning) {
            helper.kill();
            helper.waitForFinished(1000);
        }
        return how;
    };
    if (!helper.waitForStarted(int(std::max<qint64>(1, deadline.remainingTime()))))
        return end(HelperEnd::Failed);
    ++g_helpersRunning;
    struct Count {
        ~Count() { --g_helpersRunning; }
    } count;
    // A single image can keep poppler busy for a minute without a point
    // where it could be asked to stop: the helper is ended instead. The
    // output is taken as it comes, so that a full pipe never stalls it.
    for (;;) {
        if (stop && stop->load())
            return end(HelperEnd::Stopped);
        if (deadline.hasExpired())
            return end(HelperEnd::Failed);
        const int wait = int(std::clamp<qint64>(deadline.remainingTime(), 1, StopPollMs));
        if (helper.waitForFinished(wait))
            break;
        output += helper.readAllStandardOutput();
        if (output.size() > MaxCoverBytes)
            return end(HelperEnd::Failed);
        if (helper.state() == QProcess::NotRunning)
            break;
    }
    output += helper.readAllStandardOutput();
    if (helper.exitStatus() != QProcess::NormalExit)
        return HelperEnd::Failed;
    exitCode = helper.exitCode();
    return HelperEnd::Exited;
}

// Poppler asks between drawing operations whether to stop; the payload is
// the deadline in the steady clock's nanoseconds.
bool deadlinePassed(const QVariant &payload)
{
    return QDeadlineTimer::current().deadlineNSecs() >= payload.toLongLong();
}

QByteArray jpegOf(const QImage &image)
{
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "JPEG") ? bytes : QByteArray();
}

// What the helper hands back is used only when it is a JPEG of a cover's
// size.
bool isCoverJpeg(const QByteArray &bytes, int maxSide)
{
    if (bytes.isEmpty() || bytes.size() > MaxCoverBytes)
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    const QSize size = reader.size();
    return reader.canRead() && size.isValid() && size.width() <= maxSide && size.height() <= maxSide;
}

} // namespace

QSize coverPixelSize(const QSizeF &points, int maxSide)
{
    const double width = points.width();
    const double height = points.height();
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0 || maxSide < 1)
        return QSize();
    // One pixel per point, as a cover has always been drawn, down to the cap.
    const double scale = std::min(1.0, maxSide / std::max(width, height));
    const auto side = [maxSide, scale](double points) {
        return std::clamp(int(std::floor(points * scale)), 1, maxSide);
    };
    return QSize(side(width), side(height));
}

QImage renderFirstPage(const QString &path, int maxSide, QDeadlineTimer deadline)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1)
        return QImage();
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return QImage();
    const QSizeF points = page->pageSizeF();
    const QSize pixels = coverPixelSize(points, maxSide);
    if (pixels.isEmpty())
        return QImage();
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    const double scale = double(pixels.width()) / points.width();
    // The slice is the cap: poppler allocates only the rectangle asked for,
    // whatever size the page declares.
    const QImage image = page->renderToImage(72.0 * scale, 72.0 * scale, 0, 0, pixels.width(), pixels.height(),
                                             Poppler::Page::Rotate0, nullptr, nullptr, deadlinePassed,
                                             QVariant(qint64(deadline.deadlineNSecs())));
    if (image.isNull() || deadline.hasExpired())
        return QImage();
    return image;
}

QString helperProgram()
{
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + u'/' + HelperName;
#ifdef ORVEL_PDF_COVER_HELPER
    candidates << QStringLiteral(ORVEL_PDF_COVER_HELPER);
#endif
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return QString();
}

QByteArray coverJpeg(const QString &path, int timeLimitMs, const std::atomic<bool> *stop)
{
    const QString program = helperProgram();
    if (program.isEmpty())
        return jpegOf(renderFirstPage(path, MaxCoverSide, QDeadlineTimer(timeLimitMs)));
    int exitCode = -1;
    QByteArray bytes;
    if (runHelper(program, {path, QString::number(MaxCoverSide)}, timeLimitMs, stop, exitCode, bytes)
            != HelperEnd::Exited
        || exitCode != 0)
        return QByteArray();
    return isCoverJpeg(bytes, MaxCoverSide) ? bytes : QByteArray();
}

bool opensWithAPage(const QString &path)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1)
        return false;
    return document->page(0) != nullptr;
}

Readability checkReadable(const QString &path, int timeLimitMs, const std::atomic<bool> *stop)
{
    const QString program = helperProgram();
    if (program.isEmpty())
        return opensWithAPage(path) ? Readability::Readable : Readability::Unreadable;
    int exitCode = -1;
    QByteArray output;
    if (runHelper(program, {QStringLiteral("--check"), path}, timeLimitMs, stop, exitCode, output)
        != HelperEnd::Exited)
        return Readability::Undecided;
    // 0 readable, 1 not a readable PDF; anything else (the memory limit
    // met, a wrong call) leaves the file unjudged.
    if (exitCode == 0)
        return Readability::Readable;
    return exitCode == 1 ? Readability::Unreadable : Readability::Undecided;
}

int helpersRunning()
{
    return g_helpersRunning;
}

} // namespace PdfCoverRender
