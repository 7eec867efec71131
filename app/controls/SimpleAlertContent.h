#pragma once

#include <QString>

class QLabel;
class QWidget;
class TarnoGhostButton;

// The title, message and three buttons that the simple alerts share, laid
// out in a 400 x 200 panel, whether the alert lies over a view or stands in a
// window of its own.
class SimpleAlertContent {
public:
    virtual ~SimpleAlertContent() = default;

    void setAlertTitle(const QString &title);
    QString alertTitle() const;
    void setAlertMessage(const QString &message);
    QString alertMessage() const;
    void setOkButtonText(const QString &text);
    QString okButtonText() const;
    void setCancelButtonText(const QString &text);
    QString cancelButtonText() const;
    void setOtherButtonText(const QString &text);
    QString otherButtonText() const;

    QLabel *titleLabel = nullptr;
    QLabel *messageLabel = nullptr;
    TarnoGhostButton *okButton = nullptr;
    TarnoGhostButton *cancelButton = nullptr;
    TarnoGhostButton *otherButton = nullptr;

protected:
    // Builds the parts into `panel` and sizes it.
    void buildContent(QWidget *panel);
    // How a button takes its text; the plain form only sets it.
    virtual void setButtonText(TarnoGhostButton *button, const QString &text);
};
