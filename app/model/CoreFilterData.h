#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Common part of the three list screens' filter records. Every value is a
// small number that may be missing (never set, or absent from an archive);
// a missing value reads as 0. A record is archived in the user defaults as a
// QVariantMap whose keys are the field names, letter case included.
class CoreFilterData {
public:
    virtual ~CoreFilterData() = default;

    // The archived fields that hold a value, each under its name.
    QVariantMap encodeWithCoder() const;
    bool hasValue(const QString &key) const;

protected:
    explicit CoreFilterData(QStringList archivedKeys);
    // Reads every archived field found in the archive; the others stay missing.
    void decodeWithCoder(const QVariantMap &archive);
    int value(const QString &key) const;
    void setValue(const QString &key, int value);

private:
    QStringList m_archivedKeys;
    QMap<QString, int> m_values;
};

// A filter value: Name() reads it (0 when missing), setName() sets it.
#define CORE_FILTER_FIELD(Name)                                    \
    int Name() const { return value(QStringLiteral(#Name)); }      \
    void set##Name(int v) { setValue(QStringLiteral(#Name), v); }
