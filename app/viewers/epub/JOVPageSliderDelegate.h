#pragma once

class JOVPageSlider;

// The EPUB viewer's side of a slide: told when the reader presses the page
// slider, when the button is released, and (never sent by the slider) while
// it slides.
class JOVPageSliderDelegate {
public:
    virtual ~JOVPageSliderDelegate() = default;
    virtual void pageSlidingDidStart(JOVPageSlider *slider) = 0;
    virtual void pageSlidingDidFinish(JOVPageSlider *slider) = 0;
    virtual void pageSliding(JOVPageSlider *slider) = 0;
};
