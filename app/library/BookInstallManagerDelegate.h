#pragma once

#include <QString>

#include <memory>

class BookInstallManager;
class CorePurchaseInfo;

// The progress owner of the install manager (the download queue): progress
// and the outcome of each book. Every operation is optional.
class BookInstallManagerDelegate {
public:
    virtual ~BookInstallManagerDelegate() = default;

    virtual void progressed(qint64 received, qint64 total, BookInstallManager *sender,
                            const std::shared_ptr<CorePurchaseInfo> &purchaseInfo)
    {
        (void)received;
        (void)total;
        (void)sender;
        (void)purchaseInfo;
    }
    // `result` 0: the book is installed at `bookPath`; anything else: it failed.
    virtual void downloadDidFinish(BookInstallManager *sender, const QString &bookPath,
                                   const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, int result)
    {
        (void)sender;
        (void)bookPath;
        (void)purchaseInfo;
        (void)result;
    }
    virtual void stopInstall(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo) { (void)purchaseInfo; }
    virtual void allStopInstall() {}
};
