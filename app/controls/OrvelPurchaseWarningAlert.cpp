/*
 * Builds a warning panel with a title bar, up to two message lines, a confirm and a close button.
 * initWithNibName is the way to get one: it places the panel, fills in the messages and fits the
 * panel to them. Buttons and keys meet in confirmButtonPress and cancleButtonPress, which only
 * tell the delegate; the panel does not hide or delete itself there.
 */
#include "OrvelPurchaseWarningAlert.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "FrameGeometry.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "OrvelButton.h"

#include <QKeyEvent>
#include <QLabel>

using namespace AlertPanelParts;

OrvelPurchaseWarningAlert *OrvelPurchaseWarningAlert::initWithNibName(const QString &nibName, QWidget *onView,
                                                                      bool confirm, const QString &message1,
                                                                      const QString &message2)
{
    // A null name gives nullptr, so callers must check the result; an empty but non-null name
    // still builds the panel.
    if (nibName.isNull())
        return nullptr;
    auto *panel = new OrvelPurchaseWarningAlert;
    panel->m_parentView = onView;
    // Without a view to lie on, the panel is not placed here.
    if (onView)
        placeOver(panel, onView, QSize(kWidth, kHeight), 195, 75);
    panel->messageLabel1->setText(message1);
    if (!confirm)
        panel->confirmButton->hide();
    panel->layoutMessages(message2);
    // Comes last, once the labels have their text, fonts and frames.
    fitToMessages(panel, {panel->messageLabel1, panel->messageLabel2});
    return panel;
}

OrvelPurchaseWarningAlert::OrvelPurchaseWarningAlert()
{
    const TitledPanel parts = buildTitledPanel(this, QSize(kWidth, kHeight));
    backGroundView = parts.body;
    titleView = parts.titleBar;
    titleLabel = parts.title;
    titleLabel->setText(Localized::string(QStringLiteral("PurchaseWarningAlertTitle")));
    closeButton = parts.closeButton;
    connect(closeButton, &QAbstractButton::clicked, this, &OrvelPurchaseWarningAlert::cancleButtonPress);

    confirmButton = new OrvelButton(this);
    // A focused button would take Space for itself; without focus the key is left to
    // keyPressEvent.
    confirmButton->setFocusPolicy(Qt::NoFocus);
    skinButton(confirmButton, QStringLiteral("popup_button_confirm"));
    // Centred across the panel: (392 - 74) / 2 = 159.
    FrameGeometry::setFrame(confirmButton, QRectF((kWidth - 74) / 2.0, 12, 74, 28));
    connect(confirmButton, &QAbstractButton::clicked, this, &OrvelPurchaseWarningAlert::confirmButtonPress);

    const QColor messageColor = colorWithHexValue(0x0A141E, 1.0);
    messageLabel1 = plainLabel(this, 14, messageColor);
    // The second line takes the text colour of the first.
    messageLabel2 = plainLabel(this, 13, messageLabel1->palette().color(QPalette::WindowText));
}

// Two lines, each 17 high, stand at 60 and 81, which leaves a gap of 4 (60 + 17 = 77). A single
// line stands at 73, between those places, in the larger font.
void OrvelPurchaseWarningAlert::layoutMessages(const QString &message2)
{
    if (!message2.isEmpty()) {
        messageLabel2->setVisible(true);
        FrameGeometry::setFrame(messageLabel1, QRectF(15, 81, 313, 17));
        FrameGeometry::setFrame(messageLabel2, QRectF(15, 60, 313, 17));
        messageLabel1->setFont(systemFont(13));
        messageLabel2->setFont(systemFont(13));
        messageLabel2->setText(message2);
    } else {
        messageLabel2->setVisible(false);
        FrameGeometry::setFrame(messageLabel1, QRectF(15, 73, 313, 17));
        messageLabel1->setFont(systemFont(14));
    }
}

void OrvelPurchaseWarningAlert::confirmButtonPress()
{
    // With no delegate, or one that is gone, the press does nothing.
    if (OrvelPurchaseWarningAlertDelegate *delegate = m_delegate.get())
        delegate->alertConfirmReturn();
}

void OrvelPurchaseWarningAlert::cancleButtonPress()
{
    if (OrvelPurchaseWarningAlertDelegate *delegate = m_delegate.get())
        delegate->alertOtherReturn();
}

void OrvelPurchaseWarningAlert::keyPressEvent(QKeyEvent *event)
{
    switch (KeyCodes::keyCode(event)) {
    case KeyCodes::Return:
    case KeyCodes::Space:
    case KeyCodes::KeypadEnter:
        // Calls the handler directly instead of clicking the button, so it does not matter whether
        // the button is shown.
        confirmButtonPress();
        break;
    case KeyCodes::Escape:
        cancleButtonPress();
        break;
    default:
        break;
    }
    // Every key is accepted, also those without a meaning here, so none travels on to the parent
    // widget.
    event->accept();
}
