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
    int intValue() const { return TextValue::storedIntValue(m_utf8); }
    qint64 longLongValue() const { return TextValue::longLongValue(m_utf8); }

private:
    const TQResultSet &m_rows;
    int m_index;
    // The stored text, valid until the rows step on.
    QByteArrayView m_utf8;
};

// Which of the common loads a column's loader is (None for any other).
enum class OrvelDBDirectLoad { None, Text, Escaped, IntegerIfPresent };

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
        direct = base.direct;
        directText = base.directText;
        directInteger = base.directInteger;
    }

    // Text unchanged both ways; an absent text is written empty.
    static OrvelDBColumn text(const QString &name, QString L::*field, const QString &type = QStringLiteral("text"),
                              bool notNull = false)
    {
        OrvelDBColumn column{{name, type, notNull},
                             [field](const W &record) { return QVariant(RecordValues::presentText(record.*field)); },
                             [field](L &record, const OrvelDBCell &value) { loadText(record.*field, value); }};
        column.direct = Direct::Text;
        column.directText = field;
        return column;
    }

    // Free text stored in its escaped form.
    static OrvelDBColumn escaped(const QString &name, QString L::*field)
    {
        OrvelDBColumn column{{name, QStringLiteral("text")},
                             [field](const W &record) {
                                 return QVariant(Utilities::stringByEscapeDb(RecordValues::presentText(record.*field)));
                             },
                             [field](L &record, const OrvelDBCell &value) { loadEscaped(record.*field, value); }};
        column.direct = Direct::Escaped;
        column.directText = field;
        return column;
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
        OrvelDBColumn column{{name, type},
                             [field](const W &record) { return QVariant(record.*field); },
                             [field](L &record, const OrvelDBCell &value) {
                                 loadIntegerIfPresent(record.*field, value);
                             }};
        column.direct = Direct::IntegerIfPresent;
        column.directInteger = field;
        return column;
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

    // Loads the cell into the record, as `load` does. A large list loads
    // every column of every row, so the loads that most columns make are
    // run here directly rather than through the stored call. (A column with
    // another loader is made as a new column, never by assigning `load`.)
    void loadInto(L &record, const OrvelDBCell &cell) const
    {
        switch (direct) {
        case Direct::Text:
            loadText(record.*directText, cell);
            return;
        case Direct::Escaped:
            loadEscaped(record.*directText, cell);
            return;
        case Direct::IntegerIfPresent:
            loadIntegerIfPresent(record.*directInteger, cell);
            return;
        case Direct::None:
            load(record, cell);
            return;
        }
    }

    OrvelDBColumnDefinition definition;
    Writer write;
    Loader load;

private:
    using Direct = OrvelDBDirectLoad;

    static void loadText(QString &field, const OrvelDBCell &cell) { field = cell.text(); }
    static void loadEscaped(QString &field, const OrvelDBCell &cell)
    {
        field = Utilities::stringByUnescapeDb(cell.text());
    }
    static void loadIntegerIfPresent(int &field, const OrvelDBCell &cell)
    {
        if (!cell.isEmpty())
            field = cell.intValue();
    }

    template <class, class>
    friend class OrvelDBColumn;

    Direct direct = Direct::None;
    QString L::*directText = nullptr;
    int L::*directInteger = nullptr;
};
