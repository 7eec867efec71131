#pragma once

#include <QString>
#include <QVariantList>

// Turns a printf-style query ("... where a = %@ and b = %d") into SQL with a
// "?" parameter for every conversion and the values to bind to them, so that
// no value is ever pasted into the SQL. "%%" is a percent sign; a %@ whose
// value is missing becomes the literal NULL; %c binds one character as text.
class TQFormatQuery {
public:
    TQFormatQuery(const QString &format, const QVariantList &values);

    const QString &sql() const { return m_sql; }
    const QVariantList &arguments() const { return m_arguments; }

private:
    void addConversion(QChar conversion);

    QVariantList m_values;
    qsizetype m_next = 0;
    QString m_sql;
    QVariantList m_arguments;
};
