#pragma once

#include "SimpleAlertContent.h"

#include <QDialog>

#include <functional>

// A simple alert in a window of its own, shown in a modal session that it
// opens and ends itself (it never blocks in a modal run). Each button calls
// its handler, then closes the alert.
class OrvelAlertWindow : public QDialog, public SimpleAlertContent {
    Q_OBJECT
public:
    explicit OrvelAlertWindow(QWidget *parent = nullptr);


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


private:
    // A text shows the button with it; no text hides the button.
    void setButtonText(TarnoGhostButton *button, const QString &text) override;

    std::function<void()> m_okAction;
    std::function<void()> m_cancelAction;
    std::function<void()> m_otherAction;
    bool m_sessionOpen = false;
};
