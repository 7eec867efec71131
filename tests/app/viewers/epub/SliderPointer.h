#pragma once

#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

// Where the pointer stands when a horizontal slider's knob shows `value`:
// the slider's own mapping between the knob's travel and its range, so that
// drags made of synthetic mouse events reach known values.
inline QPoint sliderPointForValue(const QSlider *slider, int value)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const int span = groove.width() - handle.width();
    // Values outside the range would map to the start of the track.
    const int at = std::clamp(value, slider->minimum(), slider->maximum());
    return QPoint(groove.x() + QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), at, span) +
                      handle.width() / 2,
                  handle.center().y());
}
