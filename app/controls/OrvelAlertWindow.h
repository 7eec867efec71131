#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class TarnoGhostButton;

// A simple alert in a window of its own, shown in a modal session that it
// opens and ends itself (it never blocks in a modal run). Each button calls
// its handler, then closes the alert.
class OrvelAlertWindow : public QDialog {
    Q_OBJECT
public:
    explicit OrvelAlertWindow(QWidget *parent = nullptr);

    void setAlertTitle(const QString &title);
    QString alertTitle() const;
    void setAlertMessage(const QString &message);
    QString alertMessage() const;
    // A text shows the button with it; no text hides the button.
    void setOkButtonText(const QString &text);
    QString okButtonText() const;
    void setCancelButtonText(const QString &text);
    QString cancelButtonText() const;
    void setOtherButtonText(const QString &text);
    QString otherButtonText() const;

    // Keeps the handlers, opens the modal session and centres the alert on
    // the parent window.
    void showAlertOnWindow(QWidget *parentWindow, std::function<void()> okAction, std::function<void()> cancelAction,
                           std::function<void()> otherAction);
    void centerWindow(QWidget *parentWindow);
    void okAction();
    void cancelAction();
    void otherAction();
    // Ends an open session and closes the window; nothing otherwise.
    void closeAlert();
    bool hasSession() const { return m_sessionOpen; }

    QLabel *titleLabel = nullptr;
    QLabel *messageLabel = nullptr;
    TarnoGhostButton *okButton = nullptr;
    TarnoGhostButton *cancelButton = nullptr;
    TarnoGhostButton *otherButton = nullptr;

private:
    void setButtonText(TarnoGhostButton *button, const QString &text);

    std::function<void()> m_okAction;
    std::function<void()> m_cancelAction;
    std::function<void()> m_otherAction;
    bool m_sessionOpen = false;
};
