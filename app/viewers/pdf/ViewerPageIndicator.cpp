/*
 * Builds a small panel with two texts side by side above a white rule. The constructors create and
 * style the children, and resizeEvent alone places them, through layoutPageRow.
 */
#include "ViewerPageIndicator.h"

#include "ColorPalette.h"

#include <QPalette>

ViewerPageIndicator::ViewerPageIndicator(QWidget *parent)
    : ViewerPageIndicator(QSize(135, 45), Qt::white, parent)
{
    // Called by hand because a hidden widget gets its resize event only when it is shown; the
    // delegated constructor has created the children by now, and the event argument is not used.
    resizeEvent(nullptr);
}

ViewerPageIndicator::ViewerPageIndicator(const QSize &size, const QColor &background, QWidget *parent)
    : QWidget(parent)
{
    // The nib's size; the viewer gives the panel its frame.
    resize(size);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    setPalette(palette);

    pageInfo = makeLabel(0x0E88DD, 15, Qt::AlignRight | Qt::AlignVCenter);
    pageWhole = makeLabel(0x2D4258, 13, Qt::AlignLeft | Qt::AlignVCenter);
    separator = makeWhiteStrip();
}

// A label passed in is restyled and keeps its parent; a new one belongs to the panel.
QLabel *ViewerPageIndicator::makeLabel(quint32 color, int pixelSize, Qt::Alignment alignment, QLabel *label)
{
    if (!label)
        label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colorWithHexValue(color, 1.0));
    label->setPalette(palette);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

QWidget *ViewerPageIndicator::makeWhiteStrip()
{
    auto *strip = new QWidget(this);
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, Qt::white);
    strip->setPalette(palette);
    return strip;
}

// The first text ends at the middle and the second starts 4 pixels after it. A width of 135 gives
// 67 for the first, then x = 71 and a width of 64.
void ViewerPageIndicator::layoutPageRow(const QRect &row)
{
    const int half = row.width() / 2;
    pageInfo->setGeometry(row.x(), row.y(), half, row.height());
    pageWhole->setGeometry(row.x() + half + 4, row.y(), row.width() - half - 4, row.height());
}

void ViewerPageIndicator::resizeEvent(QResizeEvent *)
{
    // A white rule under the two texts, on the panel's bottom edge.
    layoutPageRow(QRect(0, 0, width(), height() - 1));
    separator->setGeometry(0, height() - 1, width(), 1);
}
