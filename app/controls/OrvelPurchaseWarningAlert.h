#pragma once

#include "WeakDelegate.h"

#include <QWidget>

class OrvelButton;
class QLabel;

class OrvelPurchaseWarningAlertDelegate {
public:
    virtual ~OrvelPurchaseWarningAlertDelegate() = default;
    virtual void alertOtherReturn() = 0;
    virtual void alertConfirmReturn() = 0;
};

// The panel that asks for a signed-in store account or a book-club
// membership: two message lines, a confirm and a close button. Return,
// keypad Enter and Space confirm (also with the confirm button hidden),
// Escape closes.
class OrvelPurchaseWarningAlert : public QWidget {
    Q_OBJECT
public:
    static OrvelPurchaseWarningAlert *initWithNibName(const QString &nibName, QWidget *onView, bool confirmButton,
                                                      const QString &message1, const QString &message2);

    void setDelegate(OrvelPurchaseWarningAlertDelegate *delegate) { m_delegate.set(delegate); }
    OrvelPurchaseWarningAlertDelegate *delegate() const { return m_delegate.get(); }

    void confirmButtonPress();
    void cancleButtonPress();

    static constexpr int kWidth = 392;
    static constexpr int kHeight = 152;

    QWidget *titleView = nullptr;
    QWidget *backGroundView = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *messageLabel1 = nullptr;
    QLabel *messageLabel2 = nullptr;
    OrvelButton *closeButton = nullptr;
    OrvelButton *confirmButton = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    OrvelPurchaseWarningAlert();
    void layoutMessages(const QString &message2);

    QPointer<QWidget> m_parentView;
    WeakDelegate<OrvelPurchaseWarningAlertDelegate> m_delegate;
};
