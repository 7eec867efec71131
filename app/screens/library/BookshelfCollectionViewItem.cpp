/*
 * Holds what a library grid cell shows and paints it with a QPainter. Setters turn the book's
 * values into image names, widths and visibility flags, and drawContent reads these on each paint.
 * Covers come from the shared loader through coverPixmap: a cover not yet in memory is painted as
 * a placeholder, and the loader's callback repaints the grid. The first cover's setters hide the
 * second and third, so they must run before the setters of the other two. The title is laid out
 * during painting and kept until its text or width changes.
 */
#include "BookshelfCollectionViewItem.h"

#include "ColorPalette.h"
#include "CoverImageLoader.h"
#include "Images.h"
#include "OrvelCollectionView.h"

#include <QPainter>
#include <QPixmapCache>
#include <QTextLayout>

namespace {

// Cell pictures are drawn from vector images; painting a cell must not render them again.
QPixmap cachedImage(const QString &name, const QSize &size)
{
    // The size is part of the key because the same image is rendered separately for each size. An
    // entry the cache has dropped is simply rendered again.
    const QString key = QStringLiteral("grid:%1:%2x%3").arg(name).arg(size.width()).arg(size.height());
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = Images::named(name, size);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

} // namespace

QColor BookshelfCollectionViewItem::titleColor()
{
    // White: the chosen cell's lighter ground leaves paler titles below 4.5:1.
    return colorWithHexValue(0xFFFFFF, 1.0);
}

// A width of 0 means no mark: drawContent then skips the image and the title starts further left.
// A changed width also changes the title's room, which makes the next paint lay the title out
// again.
void BookshelfCollectionViewItem::setStatusInfo(qint32 kind)
{
    statusInfo_ = kind;
    switch (kind) {
    case 1:
        infoImageName_ = QStringLiteral("contents_mylibrary_icon_booknew");
        imageWidth_ = 15;
        break;
    case 2:
        infoImageName_ = QStringLiteral("contents_mylibrary_icon_bookmark");
        imageWidth_ = 15;
        break;
    default:
        infoImageName_.clear();
        imageWidth_ = 0;
        break;
    }
}

void BookshelfCollectionViewItem::setBookPackageNumber(qint64 number)
{
    // Zero or less only hides the badge; the number and label keep their previous values.
    if (number <= 0) {
        badgeVisible_ = false;
        return;
    }
    bookPackageNumber_ = number;
    badgeVisible_ = true;
    bookPacageLabel_ = QString::number(number);
    if (number < 10) {
        badgeImageName_ = QStringLiteral("contents_mylibrary_icon_bookpackage_circle");
        bookPackageImageWidth_ = 24;
    } else {
        badgeImageName_ = QStringLiteral("contents_mylibrary_icon_bookpackage_ellipse");
        // The badge widens with the digits: 7 gets the 24 wide circle, 42 the 32 wide ellipse, 100
        // and above the 40 wide one.
        bookPackageImageWidth_ = number < 100 ? 32 : 40;
    }
}

void BookshelfCollectionViewItem::setImageUrl(const QString &url)
{
    covers_[1].visible = covers_[2].visible = false;
    covers_[0].url = url;
}

void BookshelfCollectionViewItem::setImagePath(const QString &path)
{
    covers_[1].visible = covers_[2].visible = false;
    if (!path.isEmpty()) {
        covers_[0].path = path;
        covers_[0].visible = true;
    } else {
        // The first cover is still painted, as the placeholder, because drawContent draws it
        // whether visible or not. The badge hidden here comes back if setBookPackageNumber is
        // called afterwards with a positive number.
        covers_[0].path = QStringLiteral("no-image");
        covers_[0].visible = false;
        badgeVisible_ = false;
    }
}

void BookshelfCollectionViewItem::setOtherUrl(Cover &cover, const QString &url)
{
    if (!url.isEmpty()) {
        // A non-empty address does not make the cover visible; that is left to setOtherPath, which
        // therefore has to follow this call.
        cover.url = url;
    } else {
        cover.url.clear();
        cover.path.clear();
        cover.visible = false;
    }
}

void BookshelfCollectionViewItem::setOtherPath(Cover &cover, const QString &path)
{
    cover.path = path;
    cover.visible = !path.isEmpty();
}

void BookshelfCollectionViewItem::prepareForReuse()
{
    // The covers, title, mark and badge keep their values here, so a reused cell shows the former
    // book until the setters are called again.
    OrvelCollectionViewItemBase::prepareForReuse();
}

bool BookshelfCollectionViewItem::showsCoverPath(const QString &path) const
{
    for (const Cover &cover : covers_)
        if (cover.visible && cover.path == path)
            return true;
    return false;
}

QPixmap BookshelfCollectionViewItem::coverPixmap(const Cover &cover, const QSize &size) const
{
    if (!cover.visible || cover.path.isEmpty())
        return QPixmap();
    auto &loader = CoverImageLoader::sharedLoader();
    OrvelCollectionView *grid = collectionView();
    if (!grid)
        return loader.cachedPixmap(cover.path, size);
    // The loader may call back after the grid is gone; the guarded pointer is null by then and
    // both callbacks do nothing.
    QPointer<OrvelCollectionView> guard(grid);
    // Copied because `cover` refers to this cell's own field, which can be given another book's
    // path before the callback runs.
    const QString path = cover.path;
    return loader.coverForCell(
        cover.url, path, size, grid->viewport(),
        [guard] {
            if (guard)
                guard->viewport()->update();
        },
        [guard, path] { return guard && guard->showsCoverPath(path); });
}

QString BookshelfCollectionViewItem::fittedTitle(const QString &title, const QFont &font, const QTextOption &option,
                                                 const QSizeF &room)
{
    // A title longer than the lines that fit ends with an ellipsis on the
    // last whole line, rather than in a line cut through by the room's edge.
    // Answers where the first line that does not fit starts (-1: all fit)
    // and where the last line that fits starts.
    const auto overflow = [&](const QString &text, int *lastFitting) {
        QTextLayout layout(text, font);
        layout.setTextOption(option);
        qreal height = 0;
        int cut = -1;
        *lastFitting = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room.width());
            height += line.height();
            // The half point absorbs rounding in line heights. In a room 36 high with lines of 18,
            // two lines fit and the third, reaching 54, sets the cut.
            if (height > room.height() + 0.5) {
                cut = line.textStart();
                break;
            }
            *lastFitting = line.textStart();
        }
        layout.endLayout();
        return cut;
    };
    int lastStart = 0;
    const int cut = overflow(title, &lastStart);
    if (cut < 0)
        return title;
    const QString ellipsis = QString(QChar(0x2026));
    // Shorten the last whole line until it holds the ellipsis as well.
    int ignored = 0;
    // Each shorter candidate is laid out afresh, since the added ellipsis can itself wrap onto a
    // further line.
    for (int end = cut; end > lastStart; --end) {
        const QString candidate = title.left(end).trimmed() + ellipsis;
        if (overflow(candidate, &ignored) < 0)
            return candidate;
    }
    // Reached when no candidate fits. If not even the first line fits, both positions are 0 and
    // only the ellipsis is left.
    return title.left(lastStart).trimmed() + ellipsis;
}

void BookshelfCollectionViewItem::drawContent(QPainter *painter, const QRectF &bounds) const
{
    // Covers stack to the upper left, each shifted by a few points, the first on top.
    const QSizeF coverSize(120, 170);
    // The 8 subtracted centres the full stack: three covers span 120 + 16 = 136, from 68 left of
    // the centre to 68 right of it.
    const QPointF origin(bounds.center().x() - coverSize.width() / 2 - 8, bounds.top() + 24);
    const QPixmap placeholder = cachedImage(QStringLiteral("no-image"), coverSize.toSize());
    for (int n = 2; n >= 0; --n) {
        const bool shown = n == 0 || covers_[n].visible;
        if (!shown)
            continue;
        // Cover 2 lies 16 to the right and 16 up, so its top is still 8 below the cell's edge.
        const QRectF rect(origin + QPointF(8.0 * n, -8.0 * n), coverSize);
        const QPixmap pixmap = coverPixmap(covers_[n], coverSize.toSize());
        painter->drawPixmap(rect.toRect(), pixmap.isNull() ? placeholder : pixmap);
    }
    if (badgeVisible_) {
        // Centred on the first cover's top right corner, half of it outside the cover.
        const QRectF badge(origin.x() + coverSize.width() - bookPackageImageWidth_ / 2.0, origin.y() - 10,
                           bookPackageImageWidth_, 20);
        painter->drawPixmap(badge.toRect(), cachedImage(badgeImageName_, badge.size().toSize()));
        painter->setPen(Qt::white);
        painter->drawText(badge, Qt::AlignCenter, bookPacageLabel_);
    }
    const QRectF titleRect(bounds.left() + 12 + imageWidth_, origin.y() + coverSize.height() + 12,
                           bounds.width() - 24 - imageWidth_, 36);
    if (imageWidth_ > 0)
        painter->drawPixmap(QRect(int(bounds.left()) + 10, int(titleRect.top()) + 2, 15, 15),
                            cachedImage(infoImageName_, QSize(15, 15)));
    // The title is light on the grid's dark ground and on the hover and
    // selection fills laid over it (the appearance record's title colour is
    // meant for light grounds and is not used here).
    painter->setPen(titleColor());
    // setBookTitleString resets the kept width to -1, which no real width equals, so a new title
    // is always laid out anew.
    if (titleLayoutWidth_ != titleRect.width()) {
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        titleText_.setText(fittedTitle(bookTitle_, painter->font(), option, titleRect.size()));
        // Without this a title containing markup-like text could be interpreted as rich text.
        titleText_.setTextFormat(Qt::PlainText);
        titleText_.setTextWidth(titleRect.width());
        // The same option was used for fitting, so the lines break here where fittedTitle measured
        // them.
        titleText_.setTextOption(option);
        titleText_.prepare(QTransform(), painter->font());
        titleLayoutWidth_ = titleRect.width();
    }
    painter->save();
    painter->setClipRect(titleRect);
    painter->drawStaticText(titleRect.topLeft(), titleText_);
    // Lifts the clip, as the selection mark below lies outside the title's rectangle.
    painter->restore();
    if (editBookSelectedVisible())
        painter->drawPixmap(QRect(int(bounds.right()) - 30, int(bounds.top()) + 10, 20, 20),
                            cachedImage(QStringLiteral("menu_background_selectdropdown"), QSize(20, 20)));
}
