#pragma once

#include "ScrollViewPageChangeDelegate.h"

#include <QPoint>
#include <QScrollArea>

// A scroll area that scrolls by the wheel as usual and then hands the wheel
// event to its page-change delegate.
class PaxelScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit PaxelScrollView(const QRect &frame, QWidget *parent = nullptr);

    ScrollViewPageChangeDelegate *delegate() const { return m_delegate; }
    void setDelegate(ScrollViewPageChangeDelegate *delegate) { m_delegate = delegate; }

    // Scrolls so that the document's point (top-left based) is at the
    // viewport's top-left corner, within the scroll range.
    void scrollClipViewToPoint(const QPoint &point);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    ScrollViewPageChangeDelegate *m_delegate = nullptr;
};
