#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// Texts built from the system's printf-style format strings ("%@", "%d",
// "%03d", "%ld", "%lX", "%.2f", "%%", positional "%2$@"), independent of the
// C locale that Qt sets at start-up.
//
// Conversions: d i u x X o f F e E g G @ s and %%; flags - 0 + space #;
// a width and a precision given as digits; length modifiers (h hh l ll q z t
// j L) are read and only decide whether x, X, o and u take 32 or 64 bits.
// "%@" writes any value as text and "(null)" for an absent one (a null
// QString or an invalid QVariant). A missing argument counts as absent.
// An unknown conversion is written as it stands.
namespace StringFormat {

QString format(const QString &format, const QVariantList &arguments);

inline QVariant argument(const QVariant &value) { return value; }
inline QVariant argument(const QString &text) { return text; }
inline QVariant argument(const char *text) { return QString::fromUtf8(text); }
template <class T>
QVariant argument(const T &value)
{
    return QVariant::fromValue(value);
}

template <class... Args>
QString format(const QString &format, const Args &...arguments)
{
    return StringFormat::format(format, QVariantList{argument(arguments)...});
}

} // namespace StringFormat
