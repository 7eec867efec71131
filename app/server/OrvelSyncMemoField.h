#pragma once

#include <QVariant>
#include <QVariantMap>

// The memo text of a bookmark or memo item; the empty text when new.
class OrvelSyncMemoField {
public:
    const QVariant &memo() const { return memo_; }
    void setMemo(const QVariant &value) { memo_ = value; }

protected:
    ~OrvelSyncMemoField() = default;

    void insertMemo(QVariantMap &object) const { object.insert(QStringLiteral("memo"), memo_); }
    // As received.
    void readMemo(const QVariantMap &item) { memo_ = item.value(QStringLiteral("memo")); }

private:
    QVariant memo_ = QStringLiteral("");
};
