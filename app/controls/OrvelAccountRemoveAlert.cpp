/*
 * Builds a fixed-size panel that asks for a password before an account is removed and reports the
 * answer to a delegate. The factory method fills in the texts around the widgets that the
 * constructor has laid out. Button clicks, keys pressed in the password field and keys pressed on
 * the panel all end in yesButtonPress or noButtonPress. Neither of these hides the panel, so
 * taking it down is left to the delegate.
 */
#include "OrvelAccountRemoveAlert.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "FrameGeometry.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "OrvelButton.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

using namespace AlertPanelParts;

OrvelAccountRemoveAlert *OrvelAccountRemoveAlert::initWithNibName(const QString &nibName, QWidget *onView,
                                                                  const QString &identifier, const QString &title)
{
    // Only a null name is refused; an empty but non-null string passes. The name is tested here
    // and used for nothing else, and callers must be ready for a null result.
    if (nibName.isNull())
        return nullptr;
    auto *panel = new OrvelAccountRemoveAlert;
    panel->m_parentView = onView;
    if (onView)
        placeOver(panel, onView, QSize(kWidth, kHeight), 195, 75);
    panel->titleLabel->setText(title);
    panel->messageLabel->setText(Localized::string(QStringLiteral("RemoveAccountAlertTitle")));
    panel->idLabel->setText(identifier);
    fitToMessages(panel, {panel->messageLabel, panel->idLabel});
    // Qt remembers this focus request while the panel is still hidden, so the field can take
    // typing once it is shown.
    panel->pwTextField->setFocus();
    return panel;
}

OrvelAccountRemoveAlert::OrvelAccountRemoveAlert()
{
    resize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setFill(this, colorWithHexValue(0x0E131B, 1.0));
    // The dark fill stays visible as a one pixel edge. The white area is 300 by 211 from y 1 and
    // ends at 212, exactly where the 30 high title strip begins.
    backGroundView = filledArea(this, colorWithHexValue(0xFFFFFF, 1.0), QRectF(1, 1, kWidth - 2, kHeight - 32));
    titleView = filledArea(this, colorWithHexValue(0x282E38, 1.0), QRectF(1, kHeight - 31, kWidth - 2, 30));
    titleLabel = plainLabel(titleView, 13, colorWithHexValue(0xFAFAFA, 1.0), true);
    FrameGeometry::setFrame(titleLabel, QRectF(14, 0, 240, 30));

    closeButton = new OrvelButton(titleView);
    // Without NoFocus, a click here could take the keyboard focus away from the password field.
    // The yes and no buttons are set the same way.
    closeButton->setFocusPolicy(Qt::NoFocus);
    skinButton(closeButton, QStringLiteral("popup_button_close"));
    // The strip is 300 wide, so the button runs from 273 to 297 and leaves a margin of 3.
    FrameGeometry::setFrame(closeButton, QRectF(kWidth - 2 - 27, 3, 24, 24));
    connect(closeButton, &QAbstractButton::clicked, this, &OrvelAccountRemoveAlert::noButtonPress);

    const QColor textColor = colorWithHexValue(0x0A141E, 1.0);
    messageLabel = plainLabel(this, 13, textColor);
    messageLabel->setWordWrap(true);
    FrameGeometry::setFrame(messageLabel, QRectF(20, 150, kWidth - 40, 40));
    idLabel = plainLabel(this, 14, textColor, true);
    FrameGeometry::setFrame(idLabel, QRectF(20, 120, kWidth - 40, 20));

    pwTextField = new QLineEdit(this);
    pwTextField->setEchoMode(QLineEdit::Password);
    pwTextField->setAttribute(Qt::WA_MacShowFocusRect, false);
    FrameGeometry::setFrame(pwTextField, QRectF(20, 80, kWidth - 40, 26));
    // Key presses reach the focused field before the panel, so Return has to be caught here.
    pwTextField->installEventFilter(this);

    yesButton = new OrvelButton(this);
    yesButton->setFocusPolicy(Qt::NoFocus);
    skinButton(yesButton, QStringLiteral("popup_button_confirm"));
    // With a width of 302, yes spans 73 to 147 and no spans 155 to 229: a gap of 8, and 73 left on
    // either side.
    FrameGeometry::setFrame(yesButton, QRectF(kWidth / 2.0 - 78, 16, 74, 28));
    connect(yesButton, &QAbstractButton::clicked, this, &OrvelAccountRemoveAlert::yesButtonPress);
    noButton = new OrvelButton(this);
    noButton->setFocusPolicy(Qt::NoFocus);
    skinButton(noButton, QStringLiteral("gnb_button_canceloverlay"));
    FrameGeometry::setFrame(noButton, QRectF(kWidth / 2.0 + 4, 16, 74, 28));
    connect(noButton, &QAbstractButton::clicked, this, &OrvelAccountRemoveAlert::noButtonPress);
}

void OrvelAccountRemoveAlert::yesButtonPress()
{
    // The title text is all that is passed on; a delegate that needs the password must read
    // pwTextField while the panel still exists.
    if (OrvelAccountRemoveAlertDelegate *delegate = m_delegate.get())
        delegate->removeAlertYesButton(titleLabel->text());
}

void OrvelAccountRemoveAlert::noButtonPress()
{
    if (OrvelAccountRemoveAlertDelegate *delegate = m_delegate.get())
        delegate->alertOtherReturn();
}

void OrvelAccountRemoveAlert::controlTextDidEndEditing(bool endedWithReturn)
{
    if (endedWithReturn)
        yesButtonPress();
}

bool OrvelAccountRemoveAlert::eventFilter(QObject *watched, QEvent *event)
{
    // Return ends the password's editing and answers once; the key is not
    // handed on to the panel's own key handling.
    if (watched == pwTextField && event->type() == QEvent::KeyPress) {
        const int code = KeyCodes::keyCode(static_cast<QKeyEvent *>(event));
        if (code == KeyCodes::Return || code == KeyCodes::KeypadEnter) {
            controlTextDidEndEditing(true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OrvelAccountRemoveAlert::keyPressEvent(QKeyEvent *event)
{
    switch (KeyCodes::keyCode(event)) {
    case KeyCodes::Return:
    case KeyCodes::KeypadEnter:
        yesButtonPress();
        break;
    case KeyCodes::Escape:
        noButtonPress();
        break;
    default:
        break;
    }
    // Every key is accepted, even an unhandled one, so none travels on to the parent widget.
    event->accept();
}
