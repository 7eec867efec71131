/*
 * Adds the user id and the ebook id to the download report's map and sends it under another method
 * name. The base constructor has already copied the purchase and applied the rental rule.
 */
#include "OrvelRequestDownloadUrl.h"

#include "RecordValues.h"

using RecordValues::presentText;

OrvelRequestDownloadUrl::OrvelRequestDownloadUrl(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo)
    : OrvelRequestDownloadDone(purchaseInfo)
{
    // The base accepts a null purchase, so the pointer is tested again before it is read.
    if (!purchaseInfo)
        return;
    userId_ = presentText(purchaseInfo->userId);
    ebookId_ = presentText(purchaseInfo->ebookId);
}

QVariantMap OrvelRequestDownloadUrl::dictionary() const
{
    QVariantMap result = OrvelRequestDownloadDone::dictionary();
    result.insert(QStringLiteral("userId"), userId_);
    result.insert(QStringLiteral("ebookId"), ebookId_);
    return result;
}

QString OrvelRequestDownloadUrl::methodName() const
{
    return QStringLiteral("GetDownloadUrl");
}
