#pragma once

class QWheelEvent;

// Told by a PaxelScrollView of every wheel event, after it has scrolled.
class ScrollViewPageChangeDelegate {
public:
    virtual ~ScrollViewPageChangeDelegate() = default;
    virtual void didScrollWheelWith(QWheelEvent *event) = 0;
};
