#pragma once

#include "OrvelDBSql.h"
#include "RecordValues.h"
#include "TQResultSet.h"
#include "TextValue.h"
#include "Utilities.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <type_traits>

// One column of the row being loaded. Numbers are read from the stored
// bytes and texts that repeat from row to row are shared, so that a large
// list loads without decoding what it does not need.
class OrvelDBCell {
public:
    OrvelDBCell(const TQResultSet &rows, int index)
        : m_rows(rows), m_index(index), m_utf8(rows.utf8ForColumnIndex(index))
    {
    }

    QString text() const { return m_rows.sharedStringForColumnIndex(m_index, m_utf8); }
    bool isEmpty() const { return m_utf8.isEmpty(); }
    int intValue() const { return TextValue::intValue(m_utf8); }
    qint64 longLongValue() const { return TextValue::longLongValue(m_utf8); }

private:
    const TQResultSet &m_rows;
    int m_index;
    // The stored text, valid until the rows step on.
    QByteArrayView m_utf8;
};

// One column of an application database table together with the record
// field it holds: how the field is written as a bound value and how the
// column's text is loaded back into a new record. W is the record a row is
// written from, L the record a row is loaded into (the same class except
// where a table also stores rows of a base record). A column without a
// writer is created but never written; one without a loader is never read.
template <class W, class L = W>
class OrvelDBColumn {
public:
    using Writer = std::function<QVariant(const W &)>;
    using Loader = std::function<void(L &, const OrvelDBCell &)>;

    OrvelDBColumn(OrvelDBColumnDefinition definition, Writer writer, Loader loader)
        : definition(std::move(definition)), write(std::move(writer)), load(std::move(loader))
    {
    }

    // A column of a base record, used in a table of a derived one.
    template <class BW, class BL>
        requires(!std::is_same_v<OrvelDBColumn<BW, BL>, OrvelDBColumn> && std::is_base_of_v<BW, W>
                 && std::is_base_of_v<BL, L>)
    OrvelDBColumn(const OrvelDBColumn<BW, BL> &base)
        : definition(base.definition)
    {
        if (base.write)
            write = base.write;
        if (base.load)
            load = base.load;
    }

    // Text unchanged both ways; an absent text is written empty.
    static OrvelDBColumn text(const QString &name, QString L::*field, const QString &type = QStringLiteral("text"),
                              bool notNull = false)
    {
        return {{name, type, notNull},
                [field](const W &record) { return QVariant(RecordValues::presentText(record.*field)); },
                [field](L &record, const OrvelDBCell &value) { record.*field = value.text(); }};
    }

    // Free text stored in its escaped form.
    static OrvelDBColumn escaped(const QString &name, QString L::*field)
    {
        return {{name, QStringLiteral("text")},
                [field](const W &record) {
                    return QVariant(Utilities::stringByEscapeDb(RecordValues::presentText(record.*field)));
                },
                [field](L &record, const OrvelDBCell &value) { record.*field = Utilities::stringByUnescapeDb(value.text()); }};
    }

    // An integer; NULL or an empty column loads as 0.
    static OrvelDBColumn integer(const QString &name, int L::*field, const QString &type = QStringLiteral("integer"))
    {
        return {{name, type},
                [field](const W &record) { return QVariant(record.*field); },
                [field](L &record, const OrvelDBCell &value) { record.*field = value.intValue(); }};
    }

    // An integer that an empty column leaves at the new record's value.
    static OrvelDBColumn integerIfPresent(const QString &name, int L::*field,
                                          const QString &type = QStringLiteral("text"))
    {
        return {{name, type},
                [field](const W &record) { return QVariant(record.*field); },
                [field](L &record, const OrvelDBCell &value) {
                    if (!value.isEmpty())
                        record.*field = value.intValue();
                }};
    }

    // The same for a 64-bit field (the column holds its decimal text).
    static OrvelDBColumn integerIfPresent(const QString &name, qint64 L::*field,
                                          const QString &type = QStringLiteral("text"))
    {
        return {{name, type},
                [field](const W &record) { return QVariant(record.*field); },
                [field](L &record, const OrvelDBCell &value) {
                    if (!value.isEmpty())
                        record.*field = value.longLongValue();
                }};
    }

    // A flag written as 0 or 1; a non-zero number loads as true, an empty
    // column leaves the new record's value.
    static OrvelDBColumn flag(const QString &name, bool L::*field, const QString &type = QStringLiteral("text"))
    {
        return {{name, type},
                [field](const W &record) { return QVariant(record.*field ? 1 : 0); },
                [field](L &record, const OrvelDBCell &value) {
                    if (!value.isEmpty())
                        record.*field = value.intValue() != 0;
                }};
    }

    // A flag that loads as true only from the number 1.
    static OrvelDBColumn strictFlag(const QString &name, bool L::*field)
    {
        return {{name, QStringLiteral("integer")},
                [field](const W &record) { return QVariant(record.*field ? 1 : 0); },
                [field](L &record, const OrvelDBCell &value) { record.*field = value.intValue() == 1; }};
    }

    // A floating value kept as decimal text with six digits after the point.
    static OrvelDBColumn decimal(const QString &name, float L::*field)
    {
        return {{name, QStringLiteral("text")},
                [field](const W &record) { return QVariant(TextValue::fromDouble(record.*field)); },
                [field](L &record, const OrvelDBCell &value) { record.*field = TextValue::floatValue(value.text()); }};
    }

    // A column every row of the table holds with the same text.
    static OrvelDBColumn constant(const QString &name, const QString &value, bool notNull = false)
    {
        return {{name, QStringLiteral("text"), notNull}, [value](const W &) { return QVariant(value); }, nullptr};
    }

    // A column that is created but never written nor read.
    static OrvelDBColumn unused(const QString &name, const QString &type)
    {
        return {{name, type}, nullptr, nullptr};
    }

    // The same column, written but never loaded.
    OrvelDBColumn writtenOnly() const { return {definition, write, nullptr}; }

    OrvelDBColumnDefinition definition;
    Writer write;
    Loader load;
};
