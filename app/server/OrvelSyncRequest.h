#pragma once

#include "OrvelAccountRequest.h"
#include "RecordValues.h"

#include <QList>

#include <memory>

// A request to the synchronisation service: the account of the books it
// carries and one record per book. The book added last is sent first.
template <class Info>
class OrvelSyncRequest : public OrvelAccountRequest {
public:
    using InfoList = QList<std::shared_ptr<Info>>;

    // "storeId", "userNo", "userId" and, when there is a book,
    // "syncEbookList"; no "version".
    QVariantMap dictionary() const override
    {
        QVariantMap result = OrvelAccountRequest::dictionary();
        insertNonEmpty(result, QStringLiteral("syncEbookList"), syncEbookList_);
        return result;
    }

    using OrvelAccountRequest::setStoreId;
    using OrvelAccountRequest::setUserNo;
    using OrvelAccountRequest::setUserId;
    const InfoList &syncEbookList() const { return syncEbookList_; }

protected:
    // Takes the book's account and puts its record at the front.
    void addBook(const QString &storeId, const QString &userNo, const QString &userId,
                 const std::shared_ptr<Info> &book)
    {
        setStoreId(RecordValues::presentText(storeId));
        setUserNo(RecordValues::presentText(userNo));
        setUserId(RecordValues::presentText(userId));
        syncEbookList_.prepend(book);
    }
    // The record at the front, null before the first book.
    std::shared_ptr<Info> frontBook() const { return syncEbookList_.isEmpty() ? nullptr : syncEbookList_.first(); }

private:
    InfoList syncEbookList_;
};
