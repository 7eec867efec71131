#pragma once

#include "ViewerAlertDelegate.h"
#include "ViewerAlertPanel.h"
#include "ViewerEvent.h"
#include "WeakDelegate.h"

// A question or notice laid over a viewer: a title, one or two message lines
// (shown as plain text), an icon and the chosen buttons. 392 × 152 points,
// centred on the parent view; Return, keypad Enter and Space confirm (or say
// yes), Escape says no (or confirms).
class ViewerAlert : public ViewerAlertPanel {
    Q_OBJECT

public:
    // Creates, lays out and shows the panel on `onView`; an absent nib name
    // answers no panel. The caller sets the delegate afterwards.
    static ViewerAlert *initWithNibName(const QString &nibName, QWidget *onView, bool yesButton, bool noButton,
                                        bool confirmButton, const QString &title, const QString &message1,
                                        const QString &message2, const QString &warningImage);

    QLabel *messageLabel1 = nullptr;

    ViewerAlertDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ViewerAlertDelegate *delegate) { m_delegate.set(delegate); }

    // The keys by key code, as pressing the button would.
    void keyDown(const ViewerEvent &event);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void answer(Answer answer) override;

private:
    ViewerAlert(QWidget *onView);

    WeakDelegate<ViewerAlertDelegate> m_delegate;
};
