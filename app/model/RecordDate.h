#pragma once

#include <QDateTime>
#include <QString>

// A record's date that may be read from its stored text only when it is
// first asked for. A large list loads thousands of rows whose dates are
// mostly never looked at, and reading a local date is the dearest step of a
// row; so a loaded row keeps the text and the date is made on first use.
//
// Apart from that it is a QDateTime: it converts to one, compares like one
// and forwards the calls records make. Like the records that hold it, it
// belongs to the thread that owns them; work on another thread takes copies.
class RecordDate {
public:
    RecordDate() = default;
    RecordDate(const QDateTime &date) : m_date(date) {}
    RecordDate &operator=(const QDateTime &date)
    {
        m_date = date;
        m_text = QString();
        return *this;
    }

    // The date that the text names, read by the general date reader when
    // first asked for. A null text leaves nothing to read: the date is then
    // the absent one.
    static RecordDate fromStoredText(const QString &text);

    const QDateTime &dateTime() const
    {
        if (!m_text.isNull())
            read();
        return m_date;
    }
    operator const QDateTime &() const { return dateTime(); }

    bool isValid() const { return dateTime().isValid(); }
    bool isNull() const { return dateTime().isNull(); }
    QDate date() const { return dateTime().date(); }
    QTime time() const { return dateTime().time(); }
    qint64 toMSecsSinceEpoch() const { return dateTime().toMSecsSinceEpoch(); }
    qint64 toSecsSinceEpoch() const { return dateTime().toSecsSinceEpoch(); }
    QDateTime toLocalTime() const { return dateTime().toLocalTime(); }
    QDateTime toUTC() const { return dateTime().toUTC(); }
    QDateTime addDays(qint64 days) const { return dateTime().addDays(days); }
    QDateTime addSecs(qint64 secs) const { return dateTime().addSecs(secs); }
    QDateTime addMSecs(qint64 msecs) const { return dateTime().addMSecs(msecs); }
    qint64 daysTo(const QDateTime &other) const { return dateTime().daysTo(other); }
    qint64 secsTo(const QDateTime &other) const { return dateTime().secsTo(other); }
    qint64 msecsTo(const QDateTime &other) const { return dateTime().msecsTo(other); }
    QString toString(const QString &format) const { return dateTime().toString(format); }
    QString toString(Qt::DateFormat format = Qt::TextDate) const { return dateTime().toString(format); }

    friend bool operator==(const RecordDate &a, const RecordDate &b) { return a.dateTime() == b.dateTime(); }
    friend bool operator!=(const RecordDate &a, const RecordDate &b) { return a.dateTime() != b.dateTime(); }
    friend bool operator<(const RecordDate &a, const RecordDate &b) { return a.dateTime() < b.dateTime(); }
    friend bool operator<=(const RecordDate &a, const RecordDate &b) { return a.dateTime() <= b.dateTime(); }
    friend bool operator>(const RecordDate &a, const RecordDate &b) { return a.dateTime() > b.dateTime(); }
    friend bool operator>=(const RecordDate &a, const RecordDate &b) { return a.dateTime() >= b.dateTime(); }
    friend bool operator==(const RecordDate &a, const QDateTime &b) { return a.dateTime() == b; }
    friend bool operator!=(const RecordDate &a, const QDateTime &b) { return a.dateTime() != b; }
    friend bool operator<(const RecordDate &a, const QDateTime &b) { return a.dateTime() < b; }
    friend bool operator<=(const RecordDate &a, const QDateTime &b) { return a.dateTime() <= b; }
    friend bool operator>(const RecordDate &a, const QDateTime &b) { return a.dateTime() > b; }
    friend bool operator>=(const RecordDate &a, const QDateTime &b) { return a.dateTime() >= b; }
    friend bool operator==(const QDateTime &a, const RecordDate &b) { return a == b.dateTime(); }
    friend bool operator!=(const QDateTime &a, const RecordDate &b) { return a != b.dateTime(); }
    friend bool operator<(const QDateTime &a, const RecordDate &b) { return a < b.dateTime(); }
    friend bool operator<=(const QDateTime &a, const RecordDate &b) { return a <= b.dateTime(); }
    friend bool operator>(const QDateTime &a, const RecordDate &b) { return a > b.dateTime(); }
    friend bool operator>=(const QDateTime &a, const RecordDate &b) { return a >= b.dateTime(); }

private:
    void read() const;

    mutable QDateTime m_date;
    // The stored text still to be read; null once read or when the date was
    // given as a date.
    mutable QString m_text;
};
