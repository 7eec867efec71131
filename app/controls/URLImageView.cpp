/*
 * Shows a cover from the loader's memory cache, from its file, or by downloading it into that file
 * and reading it back. Each answer arrives later through a callback and is compared with the
 * current path, since the view may have been given another book meanwhile. Downloads wait in
 * downImageList_, and bDownloading_ lets one run at a time; downloadFinished clears it and starts
 * the next.
 */
#include "URLImageView.h"

#include "CoverImageLoader.h"
#include "Images.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

URLImageView::URLImageView(QWidget *parent) : QWidget(parent)
{
    // Pixels outside the rounded corners, or the whole area when there is no image, stay
    // unpainted, so Qt must draw what lies behind first.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

URLImageView::~URLImageView() = default;

void URLImageView::setThumbnailPath(const QString &path)
{
    if (path.isNull()) {
        thumbnailPath_.clear();
        return;
    }
    thumbnailPath_ = path;
    // The cache lookup and the read both use the size at this moment.
    const QSize noted = size();
    auto &loader = CoverImageLoader::sharedLoader();
    const QPixmap cached = loader.cachedPixmap(path, noted);
    if (!cached.isNull()) {
        setImage(cached);
        return;
    }
    showPlaceholder();
    loader.readImage(path, noted, this, [this, path](CoverImageLoader::ReadResult result, const QPixmap &pixmap) {
        applyRead(path, int(result), pixmap);
    });
}

void URLImageView::setCover(const QString &url, const QString &path)
{
    // Must come first, because a null path makes setThumbnailPath return without touching the
    // image. The address goes in before the path, because a missing file is fetched from the
    // stored address.
    showPlaceholder();
    setImageURL(url);
    setThumbnailPath(path);
}

void URLImageView::applyRead(const QString &path, int result, const QPixmap &pixmap)
{
    if (thumbnailPath_ != path)
        return; // the view shows another book by now
    switch (CoverImageLoader::ReadResult(result)) {
    case CoverImageLoader::ReadResult::Loaded:
        setImage(pixmap);
        return;
    case CoverImageLoader::ReadResult::Undecodable:
        // A broken cache file of a store book is fetched again; it is
        // replaced only by a body that decodes. An imported book's own
        // cover (no address) is left alone.
        showPlaceholder();
        [[fallthrough]];
    case CoverImageLoader::ReadResult::Missing:
        if (imageURL_.isEmpty())
            return;
        showPlaceholder();
        downImageList_.append(URLImageViewWork{imageURL_, thumbnailPath_});
        downloadImageWork();
        return;
    }
}

void URLImageView::downloadImageWork()
{
    if (downImageList_.isEmpty() || bDownloading_)
        return;
    bDownloading_ = true;
    // Copied, because the list can be replaced while the download runs; the entry itself stays
    // queued until it finishes.
    const URLImageViewWork work = downImageList_.first();
    CoverImageLoader::sharedLoader().downloadImage(work.imageURL, work.thumbnailPath, this,
                                                   [this, work](bool ok) { downloadFinished(work, ok); });
}

void URLImageView::downloadFinished(const URLImageViewWork &work, bool ok)
{
    // If the view moved from book A to book B during A's download, A's file is kept for later but
    // nothing on screen changes.
    if (ok && work.imageURL == imageURL_ && work.thumbnailPath == thumbnailPath_) {
        const QString path = work.thumbnailPath;
        CoverImageLoader::sharedLoader().readImage(
            path, size(), this, [this, path](CoverImageLoader::ReadResult result, const QPixmap &pixmap) {
                if (thumbnailPath_ != path)
                    return;
                // A file that still cannot be read ends in the placeholder rather than another
                // download, so a bad cover cannot loop.
                if (result == CoverImageLoader::ReadResult::Loaded)
                    setImage(pixmap);
                else
                    showPlaceholder();
            });
    } else if (!ok && work.thumbnailPath == thumbnailPath_) {
        // Only the book still shown loses its cover to a failure.
        showPlaceholder();
    }
    // Looked up by value, since the entry may have moved or gone. A failed download is removed too
    // and is not retried here.
    const qsizetype at = downImageList_.indexOf(work);
    if (at >= 0)
        downImageList_.removeAt(at);
    bDownloading_ = false;
    // The next download starts from the event loop, not inside this callback, and is dropped if
    // the view is destroyed first.
    QTimer::singleShot(0, this, &URLImageView::downloadImageWork);
}

void URLImageView::setImage(const QPixmap &image)
{
    image_ = image;
    showsPlaceholder_ = false;
    update();
}

void URLImageView::showPlaceholder()
{
    image_ = QPixmap();
    showsPlaceholder_ = true;
    update();
}

QImage URLImageView::imageResize(const QImage &image, const QSize &newSize)
{
    return CoverImageLoader::imageResize(image, newSize);
}

void URLImageView::setRoundCorner(float radius)
{
    roundCorner_ = radius;
    update();
}

void URLImageView::setBorderColor(const QColor &color, double width)
{
    borderColor_ = color;
    borderWidth_ = width;
    update();
}

void URLImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    QPainterPath shape;
    shape.addRoundedRect(bounds, roundCorner_, roundCorner_);
    if (roundCorner_ > 0) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The clip cuts the image to the rounded shape and stays active for the border below.
        painter.setClipPath(shape);
    }
    // The placeholder is drawn at the view's size of the moment.
    const QPixmap shown = showsPlaceholder_ ? Images::named(QStringLiteral("no-image"), size()) : image_;
    if (!shown.isNull())
        painter.drawPixmap(rect(), shown); // stretched: covers keep no aspect ratio
    if (borderWidth_ > 0 && borderColor_.isValid()) {
        QPen pen(borderColor_);
        pen.setWidthF(borderWidth_);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the outline, so with a width of 2 only the inner 1 pixel lies
        // within the view.
        painter.drawPath(shape);
    }
}
