#pragma once

#include "OrvelRequest.h"
#include "RecordValues.h"

#include <QList>

#include <memory>

// A request to the synchronisation service: the account of the books it
// carries and one record per book. The book added last is sent first.
template <class Info>
class OrvelSyncRequest : public OrvelRequest {
public:
    using InfoList = QList<std::shared_ptr<Info>>;

    // "storeId", "userNo", "userId" and, when there is a book,
    // "syncEbookList"; no "version".
    QVariantMap dictionary() const override
    {
        QVariantMap result = OrvelRequest::dictionary();
        result.insert(QStringLiteral("storeId"), storeId_);
        result.insert(QStringLiteral("userNo"), userNo_);
        result.insert(QStringLiteral("userId"), userId_);
        insertNonEmpty(result, QStringLiteral("syncEbookList"), syncEbookList_);
        return result;
    }

    const QString &storeId() const { return storeId_; }
    void setStoreId(const QString &value) { storeId_ = value; }
    const QString &userNo() const { return userNo_; }
    void setUserNo(const QString &value) { userNo_ = value; }
    const QString &userId() const { return userId_; }
    void setUserId(const QString &value) { userId_ = value; }
    const InfoList &syncEbookList() const { return syncEbookList_; }

protected:
    // Takes the book's account and puts its record at the front.
    void addBook(const QString &storeId, const QString &userNo, const QString &userId,
                 const std::shared_ptr<Info> &book)
    {
        storeId_ = RecordValues::presentText(storeId);
        userNo_ = RecordValues::presentText(userNo);
        userId_ = RecordValues::presentText(userId);
        syncEbookList_.prepend(book);
    }
    // The record at the front, null before the first book.
    std::shared_ptr<Info> frontBook() const { return syncEbookList_.isEmpty() ? nullptr : syncEbookList_.first(); }

private:
    QString storeId_ = QStringLiteral("");
    QString userNo_ = QStringLiteral("");
    QString userId_ = QStringLiteral("");
    InfoList syncEbookList_;
};
