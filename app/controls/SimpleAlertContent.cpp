/*
 * Lays out a fixed-size alert inside a panel it is given and passes texts to and from its labels
 * and buttons. buildContent must run first: until then the part pointers are null, and the setters
 * and getters use them unchecked. Button texts go through the virtual setButtonText, so a subclass
 * can change how all three are applied, while the getters read straight from the widgets.
 */
#include "SimpleAlertContent.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "TarnoGhostButton.h"

#include <QLabel>
#include <QWidget>

void SimpleAlertContent::buildContent(QWidget *panel)
{
    panel->resize(400, 200);
    AlertPanelParts::setFill(panel, colorWithHexValue(0x9DAEBF, 0.5));
    titleLabel = AlertPanelParts::plainLabel(panel, 14, colorWithHexValue(0x0A141E, 1.0), true);
    titleLabel->setGeometry(20, 16, 360, 22);
    messageLabel = AlertPanelParts::plainLabel(panel, 13, colorWithHexValue(0x0A141E, 1.0));
    messageLabel->setWordWrap(true);
    messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageLabel->setGeometry(20, 46, 360, 90);
    // The row is placed from the right: 400 - 20 - 270 - 16 gives 94, so the buttons start at 94,
    // 192 and 290, and the last ends at 380, 20 short of the edge.
    int x = 400 - 20 - 3 * 90 - 2 * 8;
    for (TarnoGhostButton **button : {&otherButton, &cancelButton, &okButton}) {
        *button = new TarnoGhostButton(panel);
        (*button)->setTarnoButtonType(0);
        (*button)->setFont(AlertPanelParts::systemFont(13));
        (*button)->setGeometry(x, 152, 90, 30);
        // One step is the 90 button width plus the 8 gap; changing either also means changing the
        // start value above.
        x += 98;
    }
}

void SimpleAlertContent::setButtonText(TarnoGhostButton *button, const QString &text)
{
    button->setText(text);
}

void SimpleAlertContent::setAlertTitle(const QString &title)
{
    titleLabel->setText(title);
}

QString SimpleAlertContent::alertTitle() const
{
    return titleLabel->text();
}

void SimpleAlertContent::setAlertMessage(const QString &message)
{
    messageLabel->setText(message);
}

QString SimpleAlertContent::alertMessage() const
{
    return messageLabel->text();
}

void SimpleAlertContent::setOkButtonText(const QString &text)
{
    setButtonText(okButton, text);
}

QString SimpleAlertContent::okButtonText() const
{
    return okButton->text();
}

void SimpleAlertContent::setCancelButtonText(const QString &text)
{
    setButtonText(cancelButton, text);
}

QString SimpleAlertContent::cancelButtonText() const
{
    return cancelButton->text();
}

void SimpleAlertContent::setOtherButtonText(const QString &text)
{
    setButtonText(otherButton, text);
}

QString SimpleAlertContent::otherButtonText() const
{
    return otherButton->text();
}
