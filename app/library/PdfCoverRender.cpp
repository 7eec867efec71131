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

QByteArray coverJpeg(const QString &path, int timeLimitMs)
{
    const QString program = helperProgram();
    if (program.isEmpty())
        return jpegOf(renderFirstPage(path, MaxCoverSide, QDeadlineTimer(timeLimitMs)));

    const QDeadlineTimer deadline(timeLimitMs);
    QProcess helper;
    helper.setStandardInputFile(QProcess::nullDevice());
    helper.setStandardErrorFile(QProcess::nullDevice());
    helper.start(program, {path, QString::number(MaxCoverSide)}, QIODevice::ReadOnly);
    if (!helper.waitForStarted(int(std::max<qint64>(1, deadline.remainingTime())))) {
        helper.kill();
        helper.waitForFinished(1000);
        return QByteArray();
    }
    // A single image can keep poppler busy for a minute without a point
    // where it could be asked to stop: the helper is ended instead.
    if (!helper.waitForFinished(int(std::max<qint64>(1, deadline.remainingTime())))) {
        helper.kill();
        helper.waitForFinished(1000);
        return QByteArray();
    }
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0)
        return QByteArray();
    const QByteArray bytes = helper.readAllStandardOutput();
    return isCoverJpeg(bytes, MaxCoverSide) ? bytes : QByteArray();
}

} // namespace PdfCoverRender
