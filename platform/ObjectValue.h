#pragma once

#include <QString>
#include <QVariant>

// How loosely typed values (settings files, book dictionaries, format
// arguments) are read: the text form a value prints as, and its number and
// truth values, following the rules of the platform the file formats come
// from.
namespace ObjectValue {

// The text a value prints as: "(null)" when absent (an invalid or null
// value, a null text), true as "1", numbers
// in their shortest decimal form (a float value in the shortest form of
// its float precision, so that it prints the same after a save and reload).
QString description(const QVariant &value);
// "(null)" for an absent text, else the text.
QString description(const QString &text);

// A number or a text read as a number; 0 when absent.
double doubleValue(const QVariant &value);
int intValue(const QVariant &value);
// A number is true when it is not zero, a text by the platform's text rule.
bool boolValue(const QVariant &value);

// The shortest decimal text that reads back as the same value.
QString shortestText(double value);
QString shortestText(float value);

} // namespace ObjectValue
