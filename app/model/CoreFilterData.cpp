/*
 * Holds filter values in a map by field name, beside a list, fixed at construction, of the names
 * that are archived. A value set under a name outside that list can be read but never reaches the
 * archive.
 */
#include "CoreFilterData.h"

CoreFilterData::CoreFilterData(QStringList archivedKeys)
    : m_archivedKeys(std::move(archivedKeys))
{
}

QVariantMap CoreFilterData::encodeWithCoder() const
{
    QVariantMap archive;
    for (const QString &key : m_archivedKeys) {
        const auto found = m_values.constFind(key);
        if (found != m_values.cend())
            archive.insert(key, found.value());
    }
    return archive;
}

void CoreFilterData::decodeWithCoder(const QVariantMap &archive)
{
    for (const QString &key : std::as_const(m_archivedKeys)) {
        const QVariant stored = archive.value(key);
        // A null entry counts as missing, while a text that is no number is stored as 0 and counts
        // as present.
        if (stored.isValid() && !stored.isNull())
            m_values.insert(key, stored.toInt());
    }
}

bool CoreFilterData::hasValue(const QString &key) const
{
    return m_values.contains(key);
}

int CoreFilterData::value(const QString &key) const
{
    return m_values.value(key, 0);
}

void CoreFilterData::setValue(const QString &key, int value)
{
    m_values.insert(key, value);
}
