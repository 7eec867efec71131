/*
 * Builds the panel variant whose first message is a scrolling text box, for notes too long for a
 * label. The constructor prepares the box, and initWithNibName fills it, has the base class lay
 * out the rest and then sets the fonts. The base class's button methods end in answer, which calls
 * the matching method of this panel's own delegate type. Unlike ViewerAlert it handles no keys
 * itself and does not take the focus when created.
 */
#include "ViewerAnchorAlert.h"

#include "AlertPanelParts.h"
#include "FrameGeometry.h"
#include "ViewerAnchorAlertDelegate.h"

#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

ViewerAnchorAlert::ViewerAnchorAlert(QWidget *onView)
    : ViewerAlertPanel(onView, 192, 95)
{
    messageLabelView = new QWidget(this);
    FrameGeometry::setFrame(messageLabelView, QRectF(48, 81, 313, 57));
    auto *layout = new QVBoxLayout(messageLabelView);
    layout->setContentsMargins(0, 0, 0, 0);

    // A note comes from the book: plain text only, never markup.
    messageLabel1 = new QTextEdit(messageLabelView);
    messageLabel1->setReadOnly(true);
    // This governs only what a user could paste or type; the note itself stays plain because it is
    // set with setPlainText.
    messageLabel1->setAcceptRichText(false);
    messageLabel1->setFrameShape(QFrame::NoFrame);
    messageLabel1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    messageLabel1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Wrapping at 313, the width of the surrounding view, matters because the horizontal scroll
    // bar is off: an unwrapped line would run out of reach.
    messageLabel1->setLineWrapMode(QTextEdit::FixedPixelWidth);
    messageLabel1->setLineWrapColumnOrWidth(313);
    messageLabel1->setMinimumHeight(57);
    // Neither the viewport nor the style sheet paints a background, so the panel's white body
    // shows through.
    messageLabel1->viewport()->setAutoFillBackground(false);
    messageLabel1->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: #333333; }"));
    layout->addWidget(messageLabel1);
}

ViewerAnchorAlert *ViewerAnchorAlert::initWithNibName(const QString &nibName, QWidget *onView, bool yesButton,
                                                      bool noButton, bool confirmButton, const QString &title,
                                                      const QString &message1, const QString &message2,
                                                      const QString &warningImage)
{
    if (nibName.isNull())
        return nullptr;
    auto *alert = new ViewerAnchorAlert(onView);
    alert->setObjectName(nibName);
    alert->messageLabel1->setPlainText(message1);
    alert->setUpContent(yesButton, noButton, confirmButton, title, message2, warningImage);
    if (!message2.isEmpty()) {
        // The second line spans y 60 to 77, which leaves 4 points to the note's box starting at
        // 81.
        FrameGeometry::setFrame(alert->messageLabel2, QRectF(48, 60, 313, 17));
        const QFont font = namedFont(QStringLiteral("System Regular"), 13);
        alert->messageLabel1->setFont(font);
        alert->messageLabel2->setFont(font);
    } else {
        alert->messageLabel1->setFont(namedFont(QStringLiteral("System 14"), 14));
    }
    // The note scrolls in its own box; the second line grows to its text.
    AlertPanelParts::fitToMessages(alert, {alert->messageLabel2});
    return alert;
}

void ViewerAnchorAlert::answer(Answer answer)
{
    ViewerAnchorAlertDelegate *delegate = m_delegate.get();
    // With no delegate the answer is dropped and the panel stays as it is.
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
