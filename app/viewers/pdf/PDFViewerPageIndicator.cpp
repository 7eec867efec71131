#include "PDFViewerPageIndicator.h"

#include "ColorPalette.h"
#include "ElidingLabel.h"

PDFViewerPageIndicator::PDFViewerPageIndicator(QWidget *parent)
    : ViewerPageIndicator(QSize(135, 64), colorWithHexValue(0x2D4258, 0.9), parent)
{
    // Chapter titles can be longer than the panel is wide: cut at the end.
    pageTitle = makeLabel(0xFFFFFF, 12, Qt::AlignCenter, new ElidingLabel(this));
    // The page texts sit on a white strip under the separator.
    m_pageStrip = makeWhiteStrip();
    m_pageStrip->lower();
    resizeEvent(nullptr);
}

void PDFViewerPageIndicator::resizeEvent(QResizeEvent *)
{
    const int w = width();
    const int h = height();
    const int titleHeight = h / 2;
    pageTitle->setGeometry(4, 0, w - 8, titleHeight);
    separator->setGeometry(0, titleHeight, w, 1);
    const QRect row(0, titleHeight + 1, w, h - titleHeight - 1);
    m_pageStrip->setGeometry(row);
    layoutPageRow(row);
}
