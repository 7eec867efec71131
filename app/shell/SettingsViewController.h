#pragma once

#include "SettingsView.h"
#include "WeakDelegate.h"

#include <QObject>
#include <QPointer>

class SettingsViewController;

class SettingsViewControllerDelegate {
public:
    virtual ~SettingsViewControllerDelegate() = default;
    virtual void SettingsViewControllerShouldRemove(SettingsViewController *sender) = 0;
    virtual void SettingsViewControllerShouldReloadBookshelf(SettingsViewController *sender) = 0;
};

// Places the settings hub below the settings button and passes its reports
// to the host. The host creates one per press and releases it when told the
// hub closed; the controller owns the hub's view.
class SettingsViewController : public QObject, public SettingsViewDelegate {
    Q_OBJECT
public:
    static SettingsViewController *initWithNibName(const QString &nibName, QWidget *onView,
                                                   QWidget *forButton = nullptr);
    ~SettingsViewController() override;

    void setDelegate(SettingsViewControllerDelegate *delegate) { m_delegate.set(delegate); }
    SettingsViewControllerDelegate *delegate() const { return m_delegate.get(); }

    void keyDown(int keyCode);
    void keyEvent(const QString &keyName);

    void SettingsViewRemoved(SettingsView *sender) override;
    void reloadBookshelfFromSettings(SettingsView *sender) override;

    QWidget *parentView() const { return m_parentView; }
    SettingsView *view() const { return m_view; }

    static constexpr int kWidth = 400;
    static constexpr int kHeight = 355;

private:
    SettingsViewController(QWidget *onView, QWidget *forButton);

    QPointer<QWidget> m_parentView;
    QPointer<SettingsView> m_view;
    WeakDelegate<SettingsViewControllerDelegate> m_delegate;
};
