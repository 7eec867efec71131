/*
 * Passes the slider's present range and value to PageSliderGeometry at each draw, so nothing has
 * to be kept in step.
 */
#include "ViewerPageSliderCell.h"

#include "PageSliderGeometry.h"

#include <QPainter>
#include <QSlider>

ViewerPageSliderCell::ViewerPageSliderCell(QSlider *controlView)
    : m_controlView(controlView)
{
}

// The bar needs the direction to choose its filled side; the knob does not, as it follows the
// slider's value alone.
void ViewerPageSliderCell::drawBarInside(QPainter &painter, const QRectF &rect, bool) const
{
    PageSliderGeometry::drawBar(painter, rect, m_controlView->width(), m_controlView->minimum(),
                                m_controlView->maximum(), m_controlView->value(), m_direction,
                                PageSliderGeometry::imageViewerOffsets());
}

QRectF ViewerPageSliderCell::knobRectFlipped(bool) const
{
    return PageSliderGeometry::sliderKnobRect(*m_controlView);
}

void ViewerPageSliderCell::drawKnob(QPainter &painter) const
{
    PageSliderGeometry::drawSliderKnob(painter, *m_controlView);
}
