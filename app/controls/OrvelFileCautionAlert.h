#pragma once

#include "WeakDelegate.h"

#include <QWidget>

class OrvelButton;
class QLabel;

class OrvelFileCautionAlertDelegate {
public:
    virtual ~OrvelFileCautionAlertDelegate() = default;
    virtual void alertClose() = 0;
};

// The caution shown when a file the reader adds is refused: a fixed
// text with a close and a confirm button, both of which close it. It reads
// no keys.
class OrvelFileCautionAlert : public QWidget {
    Q_OBJECT
public:
    static OrvelFileCautionAlert *initWithNibName(const QString &nibName, QWidget *onView);

    void setDelegate(OrvelFileCautionAlertDelegate *delegate) { m_delegate.set(delegate); }
    OrvelFileCautionAlertDelegate *delegate() const { return m_delegate.get(); }

    void onButtonPress();

    static constexpr int kWidth = 390;
    static constexpr int kHeight = 224;

    QWidget *alertTitleView = nullptr;
    QWidget *alertBackGroundView = nullptr;
    QWidget *alertSeperatorView = nullptr;
    QLabel *alertTitleLabel = nullptr;
    QLabel *alertMessageLabel = nullptr;
    OrvelButton *alertCloseButton = nullptr;
    OrvelButton *alertConfirmButton = nullptr;

private:
    OrvelFileCautionAlert();

    QPointer<QWidget> m_parentView;
    WeakDelegate<OrvelFileCautionAlertDelegate> m_delegate;
};
