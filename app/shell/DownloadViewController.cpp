/*
 * Shows the download queue as a panel over a host view and tells a delegate when the panel closes.
 * The constructor builds the view, ties its frame to the button and filters its key presses;
 * Escape, whether it comes as a key code or as the name "ESC", ends in DownloadViewRemoved. That
 * call takes the view off the screen and informs the delegate, while the view object lives on
 * until the destructor.
 */
#include "DownloadViewController.h"

#include "DownloadView.h"
#include "KeyCodes.h"
#include "PanelKeys.h"
#include "PanelPlacement.h"

#include <QKeyEvent>
#include <QPointer>

DownloadViewController *DownloadViewController::initWithNibName(const QString &nibName, QWidget *onView,
                                                                 QWidget *forButton)
{
    if (nibName.isNull())
        return nullptr;
    return new DownloadViewController(onView, forButton);
}

DownloadViewController::DownloadViewController(QWidget *onView, QWidget *forButton)
    : m_parentView(onView)
{
    m_selfView = new DownloadView(onView);
    // The button's frame in the covered view, wherever the button sits in the top bar.
    if (onView) {
        // A QPointer, because the placement callback is kept and may run after the button has been
        // destroyed.
        const QPointer<QWidget> button(forButton);
        PanelPlacement::follow(m_selfView, [button, onView] {
            const QRectF at = PanelPlacement::buttonFrame(button, onView);
            // A button frame with right 900 and top 600 gives x 550 and y 240; 240 + 355 is 595, 5
            // short of the button's top. Without a button the same offsets count from 0.
            return QRectF(button ? at.right() - 350 : -350, button ? at.top() - 360 : -360, kWidth, kHeight);
        });
        m_selfView->show();
        m_selfView->raise();
        m_selfView->setFocus();
    } else {
        m_selfView->resize(kWidth, kHeight);
    }
    m_selfView->installEventFilter(this);
    m_selfView->reloadData();
}

DownloadViewController::~DownloadViewController()
{
    // The covered view is the panel's Qt parent and may have destroyed it already; the pointer is
    // then null and the delete does nothing.
    delete m_selfView.data();
}

bool DownloadViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_selfView && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab goes round the panel's buttons (DownloadView); Return or Enter
        // presses the one in focus.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        if (!PanelKeys::pressFocusedButton(m_selfView, key))
            keyDown(KeyCodes::keyCode(key));
        // Consumed even if nothing reacted, so that the key does not travel on to the covered
        // view.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void DownloadViewController::downloadDataList()
{
    if (m_selfView)
        m_selfView->reloadData();
}

void DownloadViewController::keyDown(int keyCode)
{
    if (keyCode == KeyCodes::Escape)
        DownloadViewRemoved();
}

void DownloadViewController::keyEvent(const QString &keyName)
{
    if (keyName == QLatin1String("ESC"))
        DownloadViewRemoved();
}

void DownloadViewController::DownloadViewRemoved()
{
    if (m_selfView) {
        m_selfView->hide();
        // Once detached, the panel no longer goes down with the covered view; the destructor alone
        // frees it.
        m_selfView->setParent(nullptr);
    }
    if (DownloadViewControllerDelegate *d = delegate())
        d->DownloadViewControllerShouldRemove(this);
}

void DownloadViewController::DownloadRemoved(const std::shared_ptr<CorePurchaseInfo> &record)
{
    if (DownloadViewControllerDelegate *d = delegate())
        d->DownloadRemoved(record);
}

void DownloadViewController::DownloadAllRemoved(const QList<std::shared_ptr<CorePurchaseInfo>> &records)
{
    if (DownloadViewControllerDelegate *d = delegate())
        d->DownloadAllRemoved(records);
}
