#include "PurchaseSortButton.h"

#include "ColorPalette.h"
#include "Images.h"
#include "OrvelButtonCell.h"

#include <QPainter>

namespace {

constexpr int TitleGap = 6;

} // namespace

PurchaseSortButton::PurchaseSortButton(QWidget *parent) : OrvelButton(parent)
{
    cell()->setBordered(false);
    // Dark on the header's light grey.
    setAttributedTitle(QString(), colorWithHexValue(0x0A1420, 1.0));
}

int PurchaseSortButton::titleWidth() const
{
    return std::min(width(), fontMetrics().horizontalAdvance(text()));
}

int PurchaseSortButton::contentWidth() const
{
    // Measured in the font the button is drawn in, not the one it had
    // before the style gave it its own.
    ensurePolished();
    // A pixel over the rounded advance: eliding measures the text in
    // fractions, and a title exactly as wide as its rounded advance was cut.
    return fontMetrics().horizontalAdvance(text()) + 1 + TitleGap + ArrowSize;
}

QRect PurchaseSortButton::arrowRect() const
{
    if (cell()->skinImage().isNone())
        return QRect();
    const int x = std::min(titleWidth() + TitleGap, std::max(0, width() - ArrowSize));
    return QRect(x, (height() - ArrowSize) / 2, ArrowSize, ArrowSize);
}

void PurchaseSortButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(titleColor());
    painter.setFont(font());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, width() - ArrowSize - TitleGap));
    painter.drawText(QRect(0, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    const OrvelButtonCell::SkinImage image = cell()->skinImage();
    const QRect arrow = arrowRect();
    if (image.name.isEmpty() || arrow.isEmpty())
        return;
    const QPixmap pixmap = Images::named(image.name, arrow.size());
    if (pixmap.isNull())
        return;
    painter.setOpacity(image.opacity);
    painter.drawPixmap(arrow, pixmap);
}
