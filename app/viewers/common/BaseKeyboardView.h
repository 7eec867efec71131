#pragma once

#include "ViewerEvent.h"

#include <QString>
#include <QWidget>

// The root view of every viewer. It turns the reader's keys and mouse into
// notifications that the viewer observes with this view as the sender, so
// that a viewer hears only its own view:
//   "viewerKeyboard"   from "keyDown" (Return, keypad Enter, Escape, Space and
//                      the arrows) or "cancelOperation" (Ctrl+Period),
//   "mouseDragDown"    from "mouseDown",
//   "mouseDragMove"    from "mouseDragged",
//   "mouseDragUp"      from "mouseUp", only after a drag,
//   "mouseScrollWheel" from "mouseScrollWheel".
// The user info holds the ViewerEvent under "evt" and the origin under
// "from". Other keys are left to the parent widgets.
class BaseKeyboardView : public QWidget {
    Q_OBJECT

public:
    explicit BaseKeyboardView(QWidget *parent = nullptr);

    // Set by a drag after the last mouse-down, cleared by the next mouse-down.
    bool isDrag() const { return m_isDrag; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

    // The handlers behind the Qt events; each posts as the table above says.
    // keyDown answers whether it took the key.
    virtual bool keyDown(const ViewerEvent &evt);
    virtual void cancelOperation(const ViewerEvent &evt);
    virtual void mouseDown(const ViewerEvent &evt);
    virtual void mouseDragged(const ViewerEvent &evt);
    virtual void mouseUp(const ViewerEvent &evt);
    virtual void scrollWheel(const ViewerEvent &evt);

private:
    void post(const QString &name, const ViewerEvent &evt, const QString &from);

    bool m_isDrag = false;
};
