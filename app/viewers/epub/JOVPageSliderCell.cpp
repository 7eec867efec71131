/*
 * Hands the slider's range, value and width to PageSliderGeometry for both measuring and painting.
 * The numbers are read from the control at each call, so a repaint follows its present state; the
 * direction is the one setting stored here.
 */
#include "JOVPageSliderCell.h"

#include "PageSliderGeometry.h"

#include <QPainter>
#include <QSlider>

// The control is not owned and has to outlive the cell's use of it.
JOVPageSliderCell::JOVPageSliderCell(QSlider *controlView)
    : m_controlView(controlView)
{
}

double JOVPageSliderCell::fillFraction() const
{
    return PageSliderGeometry::fillFraction(m_controlView->minimum(), m_controlView->maximum(),
                                            m_controlView->value(), PageSliderGeometry::epubOffsets());
}

void JOVPageSliderCell::drawBarInside(QPainter &painter, const QRectF &rect, bool) const
{
    // Takes the same offsets as fillFraction; change both together, or the reported fraction may
    // part from the drawn fill.
    PageSliderGeometry::drawBar(painter, rect, m_controlView->width(), m_controlView->minimum(),
                                m_controlView->maximum(), m_controlView->value(), m_direction,
                                PageSliderGeometry::epubOffsets());
}

QRectF JOVPageSliderCell::knobRectFlipped(bool) const
{
    return PageSliderGeometry::sliderKnobRect(*m_controlView);
}

void JOVPageSliderCell::drawKnob(QPainter &painter, const QRectF &) const
{
    PageSliderGeometry::drawSliderKnob(painter, *m_controlView);
}
