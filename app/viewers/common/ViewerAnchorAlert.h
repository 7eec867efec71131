#pragma once

#include "ViewerAlertPanel.h"
#include "ViewerAnchorAlertDelegate.h"
#include "WeakDelegate.h"

class QTextEdit;

// The panel of a note link: like ViewerAlert, 392 × 192 points, but its
// first message (the note, which may be long) stands in a read-only text
// view that wraps at 313 points and scrolls vertically. It has no keys of
// its own.
class ViewerAnchorAlert : public ViewerAlertPanel {
    Q_OBJECT

public:
    static ViewerAnchorAlert *initWithNibName(const QString &nibName, QWidget *onView, bool yesButton, bool noButton,
                                              bool confirmButton, const QString &title, const QString &message1,
                                              const QString &message2, const QString &warningImage);

    // The scroll view of the first message and the text view inside it.
    QWidget *messageLabelView = nullptr;
    QTextEdit *messageLabel1 = nullptr;

    ViewerAnchorAlertDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ViewerAnchorAlertDelegate *delegate) { m_delegate.set(delegate); }

protected:
    void answer(Answer answer) override;

private:
    ViewerAnchorAlert(QWidget *onView);

    WeakDelegate<ViewerAnchorAlertDelegate> m_delegate;
};
