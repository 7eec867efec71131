#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Shows every event of a widget and of all its descendants, present and
// future, to one handler before they arrive; the handler answers true to
// consume an event. The page web views' input lands on render widgets the
// web engine makes on its own, so the engine view watches its whole tree.
class JOVInputWatch : public QObject {
public:
    using Handler = std::function<bool(QObject *watched, QEvent *event)>;
    JOVInputWatch(QWidget *root, Handler handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);
    Handler m_handler;
};
