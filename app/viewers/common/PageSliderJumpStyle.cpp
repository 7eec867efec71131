/*
 * Answers two slider style hints, so that the left button sets the value directly and no button
 * steps by a page.
 */
#include "PageSliderJumpStyle.h"

int PageSliderJumpStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                   QStyleHintReturn *returnData) const
{
    if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
        return Qt::LeftButton;
    if (hint == QStyle::SH_Slider_PageSetButtons)
        return Qt::NoButton;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
