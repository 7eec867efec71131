#pragma once

#include "WeakDelegate.h"

#include <QRectF>
#include <QWidget>

#include <functional>

class OrvelButton;
class QLabel;

// Receives the answer of the general panel.
class OrvelAccountMagamentAlertDelegate {
public:
    virtual ~OrvelAccountMagamentAlertDelegate() = default;
    // 0 yes, 1 no or close, 2 confirm, 3 custom.
    virtual void alertButtonReturn(qint64 code) = 0;
};

// The general in-window panel: a title, one or two message lines, a warning
// image and any of yes, no, confirm and one custom button, plus a close
// button. It lies over a view of the screen that asks, answers its delegate
// and stays until the owner removes it. Given the focus, it reads the keys:
// Return, keypad Enter and Space answer positively, Escape negatively.
class OrvelAccountMagamentAlert : public QWidget {
    Q_OBJECT
public:
    enum Answer : qint64 { Yes = 0, No = 1, Confirm = 2, Custom = 3 };

    // No panel without a nib name. Without a parent view the panel is filled
    // but not shown; `show` places it later. The owner owns the panel.
    static OrvelAccountMagamentAlert *initWithNibName(const QString &nibName, QWidget *onView, bool yesButton,
                                                      bool noButton, bool confirmButton, const QString &customButton,
                                                      const QString &title, const QString &message1,
                                                      const QString &message2, const QString &warningImage);

    void setDelegate(OrvelAccountMagamentAlertDelegate *delegate) { m_delegate.set(delegate); }
    OrvelAccountMagamentAlertDelegate *delegate() const { return m_delegate.get(); }

    // Stores the completion (replacing any earlier one), replaces the first
    // message when `message1` is not empty, and shows the panel over `view`.
    void show(QWidget *view, const QString &message1, std::function<void()> completion);

    void yesButtonPress();
    void noButtonPress();
    void cancleButtonPress();
    void confirmButtonPress();
    void customButtonPress();
    // Runs the completion after yes and confirm.
    void confirmButtonTapped();
    void positiveKeyEvent();
    void negativeKeyEvent();

    // The bottom-left frame of the single message line fitted to a text of
    // measured height `height`.
    static QRectF fittedMessageFrame(qreal height);

    static constexpr int kWidth = 392;
    static constexpr int kHeight = 152;

    QWidget *titleView = nullptr;
    QWidget *backGroundView = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *messageLabel1 = nullptr;
    QLabel *messageLabel2 = nullptr;
    OrvelButton *closeButton = nullptr;
    OrvelButton *confirmButton = nullptr;
    OrvelButton *yesButton = nullptr;
    OrvelButton *noButton = nullptr;
    OrvelButton *customButton = nullptr;
    QLabel *warningImage = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    OrvelAccountMagamentAlert();
    void configureUI(const QString &title, const QString &message1, const QString &message2,
                     const QString &warningImage, bool yes, bool no, bool confirm, const QString &custom);
    void layoutButtons();
    void answer(qint64 code);

    QPointer<QWidget> m_parentView;
    WeakDelegate<OrvelAccountMagamentAlertDelegate> m_delegate;
    std::function<void()> m_completionHandler;
};
