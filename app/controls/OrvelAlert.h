#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class TarnoGhostButton;

// A simple alert laid over another view: a title, a message and up to three
// drawn buttons. What a press does is connected by the owner.
class OrvelAlert : public QWidget {
    Q_OBJECT
public:
    explicit OrvelAlert(QWidget *parent = nullptr);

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

    // Adds the alert above all of the view's children and centres it.
    void showAlertOnView(QWidget *view);
    void centerView();
    void closeAlert();

    QLabel *titleLabel = nullptr;
    QLabel *messageLabel = nullptr;
    TarnoGhostButton *okButton = nullptr;
    TarnoGhostButton *cancelButton = nullptr;
    TarnoGhostButton *otherButton = nullptr;
};
