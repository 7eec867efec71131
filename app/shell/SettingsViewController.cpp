/*
 * Puts the settings hub on the covered view, gives it an importer and a delegate, and turns both
 * key forms of Escape into one close request. Closing runs through SettingsViewRemoved, which lets
 * open dialogs close first and only then detaches the hub and tells the host. The hub stays owned
 * here until the destructor deletes it.
 */
#include "SettingsViewController.h"

#include "KeyCodes.h"
#include "PanelPlacement.h"
#include "LibraryUserBookImporter.h"

#include <QPointer>

SettingsViewController *SettingsViewController::initWithNibName(const QString &nibName, QWidget *onView,
                                                                 QWidget *forButton)
{
    if (nibName.isNull())
        return nullptr;
    return new SettingsViewController(onView, forButton);
}

SettingsViewController::SettingsViewController(QWidget *onView, QWidget *forButton)
    : m_parentView(onView)
{
    m_view = new SettingsView(onView);
    m_view->awakeFromNib();
    // Imports go to the library unless a test hands the hub another importer.
    m_view->setImporter(&LibraryUserBookImporter::shared());
    // The button's frame in the covered view, wherever the button sits in the top bar.
    if (onView) {
        // Held as a QPointer so the rule can test for a deleted button; a button with right edge
        // 900 and top 400 puts the hub at (720, 40).
        const QPointer<QWidget> button(forButton);
        PanelPlacement::follow(m_view, [button, onView] {
            const QRectF at = PanelPlacement::buttonFrame(button, onView);
            return QRectF(button ? at.right() - 180 : -180, button ? at.top() - 360 : -360, kWidth, kHeight);
        });
        m_view->show();
        m_view->raise();
        m_view->setFocus();
    } else {
        m_view->resize(kWidth, kHeight);
    }
    m_view->setDelegate(this);
}

SettingsViewController::~SettingsViewController()
{
    delete m_view.data();
}

void SettingsViewController::keyDown(int keyCode)
{
    if (keyCode == KeyCodes::Escape)
        SettingsViewRemoved(m_view);
}

void SettingsViewController::keyEvent(const QString &keyName)
{
    if (keyName == QLatin1String("ESC"))
        SettingsViewRemoved(m_view);
}

void SettingsViewController::SettingsViewRemoved(SettingsView *)
{
    // A count above zero keeps the hub, so Escape over an open dialog closes just that dialog and
    // another Escape is needed for the hub.
    if (m_view && m_view->forceClose() > 0)
        return;
    if (m_view) {
        m_view->hide();
        // Once detached, the hub is no longer deleted along with the covered view.
        m_view->setParent(nullptr);
    }
    // Told last, because the host may release this controller during the call.
    if (SettingsViewControllerDelegate *d = delegate())
        d->SettingsViewControllerShouldRemove(this);
}

void SettingsViewController::reloadBookshelfFromSettings(SettingsView *)
{
    if (SettingsViewControllerDelegate *d = delegate())
        d->SettingsViewControllerShouldReloadBookshelf(this);
}
