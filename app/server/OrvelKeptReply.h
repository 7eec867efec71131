#pragma once

#include "OrvelResponse.h"

#include <QList>
#include <QVariant>

#include <memory>

// A reply that keeps the reply object it was read from and answers it, as
// received, as its own JSON object; its fields are read from that copy.
class OrvelKeptReply : public OrvelResponse {
public:
    OrvelKeptReply() = default;
    explicit OrvelKeptReply(const QVariantMap &reply) : info_(reply) {}

    // The reply as received.
    QVariantMap dictionary() const override;
    const QVariantMap &info() const { return info_; }

protected:
    // The reply's value under `key` as received; invalid when the key is missing.
    QVariant received(const QString &key) const { return info_.value(key); }
    // One record per object of the reply's list under `key`, in order;
    // none unless the value is a list. Elements that are not objects carry
    // nothing to read and are passed over.
    template <class Record>
    QList<std::shared_ptr<Record>> recordsUnder(const QString &key) const
    {
        QList<std::shared_ptr<Record>> records;
        const QVariant list = received(key);
        if (list.metaType().id() != QMetaType::QVariantList)
            return records;
        for (const QVariant &element : list.toList()) {
            if (element.metaType().id() == QMetaType::QVariantMap)
                records.append(std::make_shared<Record>(element.toMap()));
        }
        return records;
    }

private:
    QVariantMap info_;
};
