/*
 * Forwards each overlay or blocking call to the one receiver it concerns, and drops it silently
 * when that receiver was not set or its QObject is gone. The receivers are set independently, in
 * any order, and get() checks the tracked object before each use.
 */
#include "TabHostIndicator.h"

#include "BookClubViewControllerIndicatorDelegate.h"
#include "PurchaseIndicatorDelegate.h"
#include "TabScreenHost.h"

#include <QObject>

template <typename T>
void TabHostIndicator::Weak<T>::set(T *value)
{
    pointer = value;
    // The cast finds the QObject behind the interface; a receiver that is not a QObject gives
    // null, and get() then answers as if none were set.
    object = dynamic_cast<QObject *>(value);
}

void TabHostIndicator::setPurchaseDelegate(PurchaseIndicatorDelegate *delegate)
{
    m_purchase.set(delegate);
}

void TabHostIndicator::setBookClubDelegate(BookClubViewControllerIndicatorDelegate *delegate)
{
    m_bookClub.set(delegate);
}

void TabHostIndicator::setHost(TabScreenHost *host)
{
    m_host.set(host);
}

QObject *TabHostIndicator::indicatorObject()
{
    if (m_purchase.get())
        return m_purchase.object;
    if (m_bookClub.get())
        return m_bookClub.object;
    // Last choice, null when no live host is set either.
    return m_host.object;
}

void TabHostIndicator::showPurchaseVCIndicator()
{
    if (PurchaseIndicatorDelegate *delegate = m_purchase.get())
        delegate->showPurchaseVCIndicator();
}

void TabHostIndicator::removePurchaseVCIndicator()
{
    if (PurchaseIndicatorDelegate *delegate = m_purchase.get())
        delegate->removePurchaseVCIndicator();
}

void TabHostIndicator::blockBackground(bool block)
{
    if (TabScreenHost *host = m_host.get())
        host->blockBackground(block);
}

void TabHostIndicator::showBookClubVCIndicator()
{
    if (BookClubViewControllerIndicatorDelegate *delegate = m_bookClub.get())
        delegate->showBookClubVCIndicator();
}

void TabHostIndicator::removeBookClubVCIndicator()
{
    if (BookClubViewControllerIndicatorDelegate *delegate = m_bookClub.get())
        delegate->removeBookClubVCIndicator();
}
