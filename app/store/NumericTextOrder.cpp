/*
 * Walks both texts with an index each, taking digit runs whole and other characters singly, until
 * the first difference decides. The indexes are separate because equal numbers may differ in
 * length, as 007 and 7 do.
 */
#include "NumericTextOrder.h"

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

int NumericTextOrder::compare(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        int order = 0;
        if (isDigit(a[i]) && isDigit(b[j])) {
            order = compareNumbers(a, i, b, j);
        } else {
            order = a[i].unicode() - b[j].unicode();
            ++i;
            ++j;
        }
        if (order != 0)
            return order;
    }
    // 1.0 against 1.0.0 gives 0 - 1, so the shorter text is lower.
    return int(a.size() - i > 0) - int(b.size() - j > 0);
}

int NumericTextOrder::compareNumbers(const QString &a, qsizetype &i, const QString &b, qsizetype &j)
{
    const QStringView left = digitRun(a, i);
    const QStringView right = digitRun(b, j);
    // Without leading zeros the longer run is the larger number; runs of one
    // length compare digit by digit, so no run can overflow.
    if (left.size() != right.size())
        return left.size() < right.size() ? -1 : 1;
    return left.compare(right);
}

QStringView NumericTextOrder::digitRun(const QString &text, qsizetype &index)
{
    // Leading zeros are skipped but the last digit stays: 0009 becomes 9 and 000 becomes 0.
    while (index < text.size() - 1 && text[index] == u'0' && isDigit(text[index + 1]))
        ++index;
    const qsizetype start = index;
    while (index < text.size() && isDigit(text[index]))
        ++index;
    return QStringView(text).mid(start, index - start);
}
