#pragma once

#include <QProxyStyle>

// The style of the page sliders: a left press on the track jumps straight
// to the pressed value instead of stepping by a page.
class PageSliderJumpStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override;
};
