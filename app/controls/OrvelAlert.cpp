#include "OrvelAlert.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "TarnoGhostButton.h"

#include <QLabel>

OrvelAlert::OrvelAlert(QWidget *parent)
    : QWidget(parent)
{
    resize(400, 200);
    AlertPanelParts::setFill(this, colorWithHexValue(0x9DAEBF, 0.5));
    titleLabel = AlertPanelParts::plainLabel(this, 14, colorWithHexValue(0x0A141E, 1.0), true);
    titleLabel->setGeometry(20, 16, 360, 22);
    messageLabel = AlertPanelParts::plainLabel(this, 13, colorWithHexValue(0x0A141E, 1.0));
    messageLabel->setWordWrap(true);
    messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageLabel->setGeometry(20, 46, 360, 90);
    int x = 400 - 20 - 3 * 90 - 2 * 8;
    for (TarnoGhostButton **button : {&otherButton, &cancelButton, &okButton}) {
        *button = new TarnoGhostButton(this);
        (*button)->setTarnoButtonType(0);
        (*button)->setFont(AlertPanelParts::systemFont(13));
        (*button)->setGeometry(x, 152, 90, 30);
        x += 98;
    }
}

void OrvelAlert::setAlertTitle(const QString &title)
{
    titleLabel->setText(title);
}

QString OrvelAlert::alertTitle() const
{
    return titleLabel->text();
}

void OrvelAlert::setAlertMessage(const QString &message)
{
    messageLabel->setText(message);
}

QString OrvelAlert::alertMessage() const
{
    return messageLabel->text();
}

void OrvelAlert::setOkButtonText(const QString &text)
{
    okButton->setText(text);
}

QString OrvelAlert::okButtonText() const
{
    return okButton->text();
}

void OrvelAlert::setCancelButtonText(const QString &text)
{
    cancelButton->setText(text);
}

QString OrvelAlert::cancelButtonText() const
{
    return cancelButton->text();
}

void OrvelAlert::setOtherButtonText(const QString &text)
{
    otherButton->setText(text);
}

QString OrvelAlert::otherButtonText() const
{
    return otherButton->text();
}

void OrvelAlert::showAlertOnView(QWidget *view)
{
    if (!view)
        return;
    setParent(view);
    show();
    raise();
    centerView();
}

void OrvelAlert::centerView()
{
    if (QWidget *parent = parentWidget())
        move((parent->width() - width()) / 2, (parent->height() - height()) / 2);
}

void OrvelAlert::closeAlert()
{
    hide();
    setParent(nullptr);
}
