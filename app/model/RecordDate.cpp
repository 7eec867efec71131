/*
 * Reads a kept text once; nulling it stops repeats, even after a failed read.
 */
#include "RecordDate.h"

#include "Utilities.h"

RecordDate RecordDate::fromStoredText(const QString &text)
{
    RecordDate date;
    date.m_text = text;
    return date;
}

void RecordDate::read() const
{
    m_date = Utilities::dateFromString(m_text);
    m_text = QString();
}
