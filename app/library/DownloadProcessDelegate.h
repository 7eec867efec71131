#pragma once

#include <memory>

class CorePurchaseInfo;
class QObject;

// A screen that follows the download queue: the list screen that started the
// downloads (the queue's delegate) and the main window's controller (its
// action delegate). Every operation is optional; the default does nothing.
// delegateObject() names the QObject that carries this interface, so that the
// queue holds it weakly and forgets it when it is destroyed.
class DownloadProcessDelegate {
public:
    virtual ~DownloadProcessDelegate() = default;
    virtual QObject *delegateObject() = 0;

    virtual void downloadActionActionProgressed(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, double progress)
    {
        (void)purchaseInfo;
        (void)progress;
    }
    virtual void downloadActionCanceled(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo) { (void)purchaseInfo; }
    virtual void downloadActionFinished(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, int result)
    {
        (void)purchaseInfo;
        (void)result;
    }
    virtual void downloadActionAllFinished() {}
};
