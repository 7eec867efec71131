#include "ViewerPageSliderCell.h"

#include "Images.h"
#include "PageSliderGeometry.h"

#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

QSizeF knobSize()
{
    const QPixmap knob = Images::named(QString::fromLatin1(ViewerPageSliderCell::kKnobImageName));
    if (knob.isNull())
        return QSizeF(16.0, 16.0);
    return QSizeF(knob.size()) / knob.devicePixelRatio();
}

} // namespace

ViewerPageSliderCell::ViewerPageSliderCell(QSlider *controlView)
    : m_controlView(controlView)
{
}

void ViewerPageSliderCell::drawBarInside(QPainter &painter, const QRectF &rect, bool) const
{
    PageSliderGeometry::drawBar(painter, rect, m_controlView->width(), m_controlView->minimum(),
                                m_controlView->maximum(), m_controlView->value(), m_direction,
                                PageSliderGeometry::imageViewerOffsets());
}

QRectF ViewerPageSliderCell::knobRectFlipped(bool) const
{
    QStyleOptionSlider option;
    option.initFrom(m_controlView);
    option.orientation = m_controlView->orientation();
    option.minimum = m_controlView->minimum();
    option.maximum = m_controlView->maximum();
    option.sliderPosition = m_controlView->sliderPosition();
    option.sliderValue = m_controlView->value();
    const QRect platform =
        m_controlView->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, m_controlView);
    const QSizeF size = knobSize();
    // The platform handle's vertical centre, so that the dot sits on the
    // track whatever height the style gives its handle.
    const double platformY = platform.center().y() - size.height() * 0.5 - 2.0;
    return PageSliderGeometry::knobRect(QRectF(m_controlView->rect()), size, platformY, m_controlView->minimum(),
                                        m_controlView->maximum(), m_controlView->value());
}

void ViewerPageSliderCell::drawKnob(QPainter &painter) const
{
    const QRectF target = knobRectFlipped(false);
    const QPixmap knob = Images::named(QString::fromLatin1(kKnobImageName), target.size().toSize());
    if (knob.isNull())
        return;
    painter.save();
    painter.setOpacity(1.0);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawPixmap(target, knob, QRectF(knob.rect()));
    painter.restore();
}
