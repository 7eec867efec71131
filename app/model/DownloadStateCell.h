#pragma once

#include <memory>

class CorePurchaseInfo;
class QObject;

// A row view that a list screen or the download panel registers with a
// purchase record, so that the download queue can show the record's
// download there. Rows are widgets: rowObject() names the widget that carries
// this interface, so that a record can tell when its row is gone.
//
// The download queue sends the four row operations to every registered row
// without asking whether it shows them; a row overrides the ones it shows and
// the others do nothing.
class DownloadStateCell {
public:
    virtual ~DownloadStateCell() = default;
    virtual QObject *rowObject() = 0;

    // The book is queued behind others.
    virtual void waiting(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo) { (void)purchaseInfo; }
    // Part of the book has arrived: the fraction, 0.0 to 1.0.
    virtual void progressed(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, double progress)
    {
        (void)purchaseInfo;
        (void)progress;
    }
    // The book is installed.
    virtual void finished(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo) { (void)purchaseInfo; }
    // The download was stopped, failed or removed.
    virtual void canceled(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo) { (void)purchaseInfo; }
};
