#pragma once

#include "OrvelRequestDownloadDone.h"

// Asks the store where a bought book's file can be downloaded from. The
// book is named as in the download report, together with the account's
// user id and the book's ebook id.
class OrvelRequestDownloadUrl : public OrvelRequestDownloadDone {
public:
    explicit OrvelRequestDownloadUrl(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo);

    QVariantMap dictionary() const override;
    QString methodName() const override;

    const QString &userId() const { return userId_; }
    void setUserId(const QString &value) { userId_ = value; }
    const QString &ebookId() const { return ebookId_; }
    void setEbookId(const QString &value) { ebookId_ = value; }

private:
    QString userId_ = QStringLiteral("");
    QString ebookId_ = QStringLiteral("");
};
