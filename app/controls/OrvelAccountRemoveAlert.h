#pragma once

#include "WeakDelegate.h"

#include <QWidget>

class OrvelButton;
class QLabel;
class QLineEdit;

class OrvelAccountRemoveAlertDelegate {
public:
    virtual ~OrvelAccountRemoveAlertDelegate() = default;
    virtual void removeAlertYesButton(const QString &title) = 0;
    virtual void alertOtherReturn() = 0;
};

// Confirms the removal of an account: the account's identifier, a title text
// and a masked password field, with yes, no and close. Return (or keypad
// Enter) answers yes, Escape no. The password is only readable through the
// field; it is never part of the answer, logged or kept.
class OrvelAccountRemoveAlert : public QWidget {
    Q_OBJECT
public:
    static OrvelAccountRemoveAlert *initWithNibName(const QString &nibName, QWidget *onView, const QString &idLabel,
                                                    const QString &titleLabel);

    void setDelegate(OrvelAccountRemoveAlertDelegate *delegate) { m_delegate.set(delegate); }
    OrvelAccountRemoveAlertDelegate *delegate() const { return m_delegate.get(); }

    // Answers yes with the title text given at creation.
    void yesButtonPress();
    void noButtonPress();
    // Editing of the password field ended; Return answers yes.
    void controlTextDidEndEditing(bool endedWithReturn);

    static constexpr int kWidth = 302;
    static constexpr int kHeight = 243;

    QWidget *titleView = nullptr;
    QWidget *backGroundView = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *messageLabel = nullptr;
    QLabel *idLabel = nullptr;
    QLineEdit *pwTextField = nullptr;
    OrvelButton *closeButton = nullptr;
    OrvelButton *yesButton = nullptr;
    OrvelButton *noButton = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    OrvelAccountRemoveAlert();

    QPointer<QWidget> m_parentView;
    WeakDelegate<OrvelAccountRemoveAlertDelegate> m_delegate;
};
