#pragma once

#include <QDateTime>
#include <QString>

// Dates as text in one fixed pattern, either in the machine's time zone or in
// GMT; what a connection binds dates as when it is given one.
class TQDateFormatter {
public:
    explicit TQDateFormatter(QString pattern, bool gmt = false);

    const QString &dateFormat() const { return m_pattern; }
    bool isGMT() const { return m_gmt; }

    // "" for an invalid date.
    QString stringFromDate(const QDateTime &date) const;
    // An invalid date when the text does not match the pattern.
    QDateTime dateFromString(const QString &text) const;

private:
    QString m_pattern;
    bool m_gmt;
};
