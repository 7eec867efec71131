#pragma once

#include "WeakDelegate.h"

#include <QObject>
#include <QPointer>

class OrvelButton;
class QLabel;
class QProgressBar;
class QWidget;

class UserBookAddViewControllerDelegate {
public:
    virtual ~UserBookAddViewControllerDelegate() = default;
    virtual void closeButtonReturn() = 0;
};

// The panel shown while the reader's own files are imported: the file in
// hand, how many files were chosen and how many were added, and a progress
// bar. Its close and cancel buttons leave the decision to the hub.
class UserBookAddViewController : public QObject {
    Q_OBJECT
public:
    static UserBookAddViewController *initWithNibName(const QString &nibName, QWidget *onView);
    ~UserBookAddViewController() override;

    void setDelegate(UserBookAddViewControllerDelegate *delegate) { m_delegate.set(delegate); }
    UserBookAddViewControllerDelegate *delegate() const { return m_delegate.get(); }

    QWidget *view() const { return m_view; }
    QWidget *parentView() const { return m_parentView; }

    void setFileNameStr(const QString &text);
    void setAddbookCount(qint32 count);
    void setAddingbookCount(qint32 count);
    // `progress` is a fraction: the bar shows it × 100; 100 or more ends the
    // import through the delegate.
    void setAddingBookProgressUI(double progress);
    void closeView();
    void closeButtonPress();
    void cancelButtonPress();
    // Whether the bar is animating (the hub starts it before each file).
    bool isAnimating() const { return m_animating; }
    void startAnimation();
    void stopAnimation();

    static constexpr int kWidth = 500;
    static constexpr int kHeight = 202;

    QWidget *titleView = nullptr;
    QLabel *fileNameLabel = nullptr;
    QLabel *basicSavePathLabel = nullptr;
    QLabel *addbookCountLabel = nullptr;
    QLabel *addingbookCountLabel = nullptr;
    QProgressBar *progressIndicator = nullptr;
    OrvelButton *closeButton = nullptr;
    OrvelButton *cancelButton = nullptr;

private:
    explicit UserBookAddViewController(QWidget *onView);
    void buildUI();
    void awakeFromNib();
    void sendClose();

    QPointer<QWidget> m_parentView;
    QPointer<QWidget> m_view;
    bool m_animating = false;
    WeakDelegate<UserBookAddViewControllerDelegate> m_delegate;
};
