#pragma once

#include "OrvelResponse.h"
#include "ReplyValue.h"

#include <QJsonObject>
#include <QList>
#include <QVariant>

#include <memory>

// An account's list reply (purchase list or book-club list), read into
// records of one kind. Every record carries the reply's "storeId" and
// "userNo" and the user identifier of the account, whatever its element
// holds under those keys.
template <class Record>
class OrvelListResponse : public OrvelResponse {
public:
    using RecordList = QList<std::shared_ptr<Record>>;

    OrvelListResponse(const QVariantMap &reply, const QString &userId)
        : userId_(userId)
        , ebookListInfo_(reply)
    {
        const QString store = ReplyValue::textValue(storeId());
        const QString number = ReplyValue::textValue(userNo());
        ebookList_ = recordsFrom(reply.value(QStringLiteral("ebookList")), store, userId, number);
        // A series element is a set whatever product type it carries.
        seriesMetaList_ = recordsFrom(reply.value(QStringLiteral("seriesMetaList")), store, userId, number);
        for (const auto &series : seriesMetaList_)
            series->productType = 2;
        seriesEbookList_ = elementsOf(reply.value(QStringLiteral("ebookList")));
    }

    // The reply's values, unconverted (invalid when the reply lacks the key).
    QVariant storeId() const { return ebookListInfo_.value(QStringLiteral("storeId")); }
    QVariant userNo() const { return ebookListInfo_.value(QStringLiteral("userNo")); }
    QVariant syncDate() const { return ebookListInfo_.value(QStringLiteral("syncDate")); }
    // The user identifier handed in; null when the account is unknown.
    const QString &userId() const { return userId_; }
    const RecordList &ebookList() const { return ebookList_; }
    const RecordList &seriesMetaList() const { return seriesMetaList_; }
    // The reply's "ebookList" elements as they are.
    const QVariantList &seriesEbookList() const { return seriesEbookList_; }
    const QVariantMap &ebookListInfo() const { return ebookListInfo_; }

    // One record per object of a reply list, in order; none unless the
    // value is a list. Elements that are not objects are passed over.
    static RecordList recordsFrom(const QVariant &elements, const QString &storeId, const QString &userId,
                                  const QString &userNo)
    {
        RecordList records;
        for (const QVariant &element : elementsOf(elements)) {
            if (element.metaType().id() == QMetaType::QVariantMap)
                records.append(std::make_shared<Record>(QJsonObject::fromVariantMap(element.toMap()), storeId,
                                                        userId, userNo));
        }
        return records;
    }

private:
    static QVariantList elementsOf(const QVariant &value)
    {
        return value.metaType().id() == QMetaType::QVariantList ? value.toList() : QVariantList();
    }

    QString userId_;
    QVariantMap ebookListInfo_;
    RecordList ebookList_;
    RecordList seriesMetaList_;
    QVariantList seriesEbookList_;
};
