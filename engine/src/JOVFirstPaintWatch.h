#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Calls `paint` (once) after the watched widget's next paint event, from
// the event loop, then goes. The web engine paints a page asynchronously:
// this is how the engine view learns that a page is on screen.
class JOVFirstPaintWatch : public QObject {
public:
    JOVFirstPaintWatch(QWidget *widget, std::function<void()> paint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_paint;
};
