#pragma once

class ViewerPageSlider;

// The viewer's side of a slide: told when the reader presses the slider and
// when the button is released after the last value.
class ViewerPageSliderDelegate {
public:
    virtual ~ViewerPageSliderDelegate() = default;
    virtual void pageSlidingDidStart(ViewerPageSlider *slider) = 0;
    virtual void pageSlidingDidFinish(ViewerPageSlider *slider) = 0;
};
