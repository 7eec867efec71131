/*
 * Runs the alert as an application-modal dialog that returns to its caller at once and answers
 * through stored handlers. Each button slot runs its handler, if there is one, and then goes
 * through closeAlert, which the session flag guards.
 */
#include "OrvelAlertWindow.h"

#include "TarnoGhostButton.h"

#include <QLabel>

OrvelAlertWindow::OrvelAlertWindow(QWidget *parent)
    : QDialog(parent)
{
    buildContent(this);
    connect(okButton, &QAbstractButton::clicked, this, &OrvelAlertWindow::okAction);
    connect(cancelButton, &QAbstractButton::clicked, this, &OrvelAlertWindow::cancelAction);
    connect(otherButton, &QAbstractButton::clicked, this, &OrvelAlertWindow::otherAction);
    setOkButtonText(QString());
    setCancelButtonText(QString());
}

void OrvelAlertWindow::setButtonText(TarnoGhostButton *button, const QString &text)
{
    button->setText(text);
    // isEmpty holds for null and empty texts alike, so either one hides the button.
    button->setVisible(!text.isEmpty());
    button->update();
}

void OrvelAlertWindow::showAlertOnWindow(QWidget *parentWindow, std::function<void()> ok, std::function<void()> cancel,
                                         std::function<void()> other)
{
    m_okAction = std::move(ok);
    m_cancelAction = std::move(cancel);
    m_otherAction = std::move(other);
    // Modality must be set before show, as changing it on a visible window has no effect.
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
    // The local copy keeps the callable alive while it runs, even if the handler replaces the
    // stored one.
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
    // A handler may close the alert itself; the slot's own call then finds the flag cleared and
    // stops here.
    if (!m_sessionOpen)
        return;
    m_sessionOpen = false;
    close();
}
