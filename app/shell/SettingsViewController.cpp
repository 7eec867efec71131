#include "SettingsViewController.h"

#include "KeyCodes.h"
#include "PanelPlacement.h"
#include "LibraryUserBookImporter.h"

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
    const QRectF button = PanelPlacement::buttonFrame(forButton, onView);
    const QRectF frame(forButton ? button.right() - 180 : -180, forButton ? button.top() - 360 : -360, kWidth,
                       kHeight);
    if (onView) {
        PanelPlacement::place(m_view, frame);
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
    if (m_view && m_view->forceClose() > 0)
        return;
    if (m_view) {
        m_view->hide();
        m_view->setParent(nullptr);
    }
    if (SettingsViewControllerDelegate *d = delegate())
        d->SettingsViewControllerShouldRemove(this);
}

void SettingsViewController::reloadBookshelfFromSettings(SettingsView *)
{
    if (SettingsViewControllerDelegate *d = delegate())
        d->SettingsViewControllerShouldReloadBookshelf(this);
}
