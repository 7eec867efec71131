/*
 * Builds a small question panel over a viewer and turns clicks and keys into one delegate call.
 * initWithNibName fills the panel that the base class has built, then places the message lines. A
 * key goes through keyDown to the same press methods the buttons use, and these end in answer,
 * which picks the delegate's method.
 */
#include "ViewerAlert.h"

#include "AlertPanelParts.h"
#include "FrameGeometry.h"
#include "KeyCodes.h"
#include "OrvelButton.h"
#include "ViewerAlertDelegate.h"

#include <QKeyEvent>
#include <QLabel>

ViewerAlert::ViewerAlert(QWidget *onView)
    : ViewerAlertPanel(onView, 152, 75)
{
    messageLabel1 = new QLabel(this);
    messageLabel1->setTextFormat(Qt::PlainText);
}

ViewerAlert *ViewerAlert::initWithNibName(const QString &nibName, QWidget *onView, bool yesButton, bool noButton,
                                          bool confirmButton, const QString &title, const QString &message1,
                                          const QString &message2, const QString &warningImage)
{
    // Only a null name is refused; an empty one still builds a panel. The parent view owns the
    // result through Qt's parent link.
    if (nibName.isNull())
        return nullptr;
    auto *alert = new ViewerAlert(onView);
    alert->setObjectName(nibName);
    alert->messageLabel1->setText(message1);
    alert->setUpContent(yesButton, noButton, confirmButton, title, message2, warningImage);
    if (!message2.isEmpty()) {
        // The base class gave the second line its own text colour; copying the first line's
        // palette makes the two match.
        alert->messageLabel2->setPalette(alert->messageLabel1->palette());
        FrameGeometry::setFrame(alert->messageLabel1, QRectF(48, 81, 313, 17));
        FrameGeometry::setFrame(alert->messageLabel2, QRectF(48, 60, 313, 17));
        const QFont font = namedFont(QStringLiteral("System Regular"), 13);
        alert->messageLabel1->setFont(font);
        alert->messageLabel2->setFont(font);
    } else {
        FrameGeometry::setFrame(alert->messageLabel1, QRectF(48, 73, 313, 17));
        alert->messageLabel1->setFont(namedFont(QStringLiteral("System 14"), 14));
    }
    AlertPanelParts::fitToMessages(alert, {alert->messageLabel1, alert->messageLabel2});
    // Without the focus, key presses would not reach keyPressEvent.
    alert->setFocus();
    return alert;
}

void ViewerAlert::keyDown(const ViewerEvent &event)
{
    switch (event.keyCode) {
    case KeyCodes::Return:
    case KeyCodes::KeypadEnter:
    case KeyCodes::Space:
        // isHidden reports what setUpContent chose for the button, even while the parent view
        // itself is not on screen.
        if (!confirmButton->isHidden())
            confirmButtonPress();
        else if (!yesButton->isHidden())
            yesButtonPress();
        break;
    case KeyCodes::Escape:
        if (!noButton->isHidden())
            noButtonPress();
        else if (!confirmButton->isHidden())
            confirmButtonPress();
        break;
    default:
        break;
    }
}

void ViewerAlert::keyPressEvent(QKeyEvent *event)
{
    keyDown(ViewerEvent::fromKeyEvent(event));
    // Keys without a meaning here are accepted too, so that they do not travel on to the viewer
    // beneath.
    event->accept();
}

void ViewerAlert::answer(Answer answer)
{
    ViewerAlertDelegate *delegate = m_delegate.get();
    if (!delegate)
        return;
    switch (answer) {
    case Answer::Yes:
        delegate->alertYesButtonReturn();
        break;
    case Answer::Other:
        delegate->alertOtherReturn();
        break;
    case Answer::Confirm:
        delegate->alertConfirmReturn();
        break;
    }
}
