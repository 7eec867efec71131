#include "OrvelAlertWindow.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "TarnoGhostButton.h"

#include <QLabel>

OrvelAlertWindow::OrvelAlertWindow(QWidget *parent)
    : QDialog(parent)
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
    connect(okButton, &QAbstractButton::clicked, this, &OrvelAlertWindow::okAction);
    connect(cancelButton, &QAbstractButton::clicked, this, &OrvelAlertWindow::cancelAction);
    connect(otherButton, &QAbstractButton::clicked, this, &OrvelAlertWindow::otherAction);
    setOkButtonText(QString());
    setCancelButtonText(QString());
}

void OrvelAlertWindow::setAlertTitle(const QString &title)
{
    titleLabel->setText(title);
}

QString OrvelAlertWindow::alertTitle() const
{
    return titleLabel->text();
}

void OrvelAlertWindow::setAlertMessage(const QString &message)
{
    messageLabel->setText(message);
}

QString OrvelAlertWindow::alertMessage() const
{
    return messageLabel->text();
}

void OrvelAlertWindow::setButtonText(TarnoGhostButton *button, const QString &text)
{
    button->setText(text);
    button->setVisible(!text.isEmpty());
    button->update();
}

void OrvelAlertWindow::setOkButtonText(const QString &text)
{
    setButtonText(okButton, text);
}

QString OrvelAlertWindow::okButtonText() const
{
    return okButton->text();
}

void OrvelAlertWindow::setCancelButtonText(const QString &text)
{
    setButtonText(cancelButton, text);
}

QString OrvelAlertWindow::cancelButtonText() const
{
    return cancelButton->text();
}

void OrvelAlertWindow::setOtherButtonText(const QString &text)
{
    setButtonText(otherButton, text);
}

QString OrvelAlertWindow::otherButtonText() const
{
    return otherButton->text();
}

void OrvelAlertWindow::showAlertOnWindow(QWidget *parentWindow, std::function<void()> ok, std::function<void()> cancel,
                                         std::function<void()> other)
{
    m_okAction = std::move(ok);
    m_cancelAction = std::move(cancel);
    m_otherAction = std::move(other);
    setWindowModality(Qt::ApplicationModal);
    show();
    m_sessionOpen = true;
    centerWindow(parentWindow);
}

void OrvelAlertWindow::centerWindow(QWidget *parentWindow)
{
    if (!parentWindow)
        return;
    const QRect parent = parentWindow->frameGeometry();
    move(parent.x() + (parent.width() - width()) / 2, parent.y() + (parent.height() - height()) / 2);
    update();
}

void OrvelAlertWindow::okAction()
{
    if (std::function<void()> action = m_okAction)
        action();
    closeAlert();
}

void OrvelAlertWindow::cancelAction()
{
    if (std::function<void()> action = m_cancelAction)
        action();
    closeAlert();
}

void OrvelAlertWindow::otherAction()
{
    if (std::function<void()> action = m_otherAction)
        action();
    closeAlert();
}

void OrvelAlertWindow::closeAlert()
{
    if (!m_sessionOpen)
        return;
    m_sessionOpen = false;
    close();
}
