#pragma once

#include <QString>

// Orders texts the way version texts are compared: from the left, a run of
// decimal digits in both texts at the same place compares by its numeric
// value, any other character by its code; a text that ends where the other
// goes on is the lower one. So 1.0.1.9 < 1.0.1.22001 < 1.0.0999.
class NumericTextOrder {
public:
    // Negative, zero or positive as a is lower than, equal to or higher than b.
    static int compare(const QString &a, const QString &b);

private:
    // Compares the digit runs starting at i in a and j in b and moves both
    // indexes past their runs.
    static int compareNumbers(const QString &a, qsizetype &i, const QString &b, qsizetype &j);
    static QStringView digitRun(const QString &text, qsizetype &index);
};
