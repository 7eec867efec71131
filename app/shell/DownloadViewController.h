/*
 * Connects a DownloadView with the host that shows it: reloads and keys come in from the host, and
 * the panel's closing and removals go back out through the delegate's callbacks. The delegate is
 * set after construction, so nothing is reported while the panel is being built.
 */
#pragma once

#include "WeakDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class CorePurchaseInfo;
class DownloadView;
class DownloadViewController;
class QWidget;

// What the download panel tells its host; every operation is optional.
class DownloadViewControllerDelegate {
public:
    virtual ~DownloadViewControllerDelegate() = default;
    virtual void DownloadViewControllerShouldRemove(DownloadViewController *) {}
    // MainViewController does not override this one, so a single removal passes it without effect.
    virtual void DownloadRemoved(const std::shared_ptr<CorePurchaseInfo> &) {}
    virtual void DownloadAllRemoved(const QList<std::shared_ptr<CorePurchaseInfo>> &) {}
};

// Places the download panel below the download button; the host reloads it
// whenever the queue changes and releases it when told the panel closed.
class DownloadViewController : public QObject {
    Q_OBJECT
public:
    // The constructor is private, so panels are made here. No QObject parent is given: the caller
    // owns the result and has to delete it. A null name yields null.
    static DownloadViewController *initWithNibName(const QString &nibName, QWidget *onView,
                                                   QWidget *forButton = nullptr);
    ~DownloadViewController() override;

    void setDelegate(DownloadViewControllerDelegate *delegate) { m_delegate.set(delegate); }
    DownloadViewControllerDelegate *delegate() const { return m_delegate.get(); }

    void downloadDataList();
    void keyDown(int keyCode);
    void keyEvent(const QString &keyName);
    void DownloadViewRemoved();
    void DownloadRemoved(const std::shared_ptr<CorePurchaseInfo> &record);
    void DownloadAllRemoved(const QList<std::shared_ptr<CorePurchaseInfo>> &records);

    QWidget *parentView() const { return m_parentView; }
    DownloadView *selfView() const { return m_selfView; }

    static constexpr int kWidth = 400;
    static constexpr int kHeight = 355;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DownloadViewController(QWidget *onView, QWidget *forButton);

    QPointer<QWidget> m_parentView;
    // Becomes null when the covered view is destroyed with the panel still inside it, so callers
    // of selfView() check it.
    QPointer<DownloadView> m_selfView;
    WeakDelegate<DownloadViewControllerDelegate> m_delegate;
};
