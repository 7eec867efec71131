#pragma once

#include "KavoEngineExport.h"

#include <QDateTime>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

class QFont;
class QWidget;

// The engine's folders and small stateless helpers. Folder operations
// answer a null path when a folder cannot be made.
class KAVOENGINE_EXPORT JOVUtil {
public:
    // folder + name; made with its missing parents when nothing is there.
    static QString makeDirectory(const QString &folder, const QString &subDirectory);

    // "KavoEngine" in the user's data folder (not made here).
    static QString documentDirectory();
    // ".content": unpacked imported books, covers, one settings folder per book.
    // The first call of a process also removes the staging folders
    // (".import-XXXXXX") that imports killed midway left behind.
    static QString contentDirectory();
    // Lets the next contentDirectory() set the folder up again (tests).
    static void resetFolderSetUp();
    // ".db": the host's engine-content database.
    static QString dbDirectory();
    // The user's cache folder; font files are resolved against it.
    static QString cacheDirectory();
    static QString inboxDirectory();
    // folder + ".config", made on use.
    static QString bookConfigDirectory(const QString &folder);
    // A free temporary path ".tmpNN" in the engine folder, rotating NN from
    // the stored index "tmp_idx"; whatever was at an occupied path is deleted
    // and the index advanced (after 99 comes 1). The folder is not made.
    static QString tmpDirectory();

    // A book id or other outside name made safe to use as one path
    // component: separators, NUL and other control characters become "_",
    // and "", "." and ".." become "_", "_" and "__".
    static QString safePathComponent(const QString &name);

    // The text between two marks, found without regard to case; include
    // keeps the marks. Null when no start mark is given and the end mark is
    // missing, or when neither mark is given.
    static QString subString(const QString &text, const QString &start, const QString &end, bool include);
    // Every piece between a start and an end mark (both required); a
    // piece whose end mark is missing runs to the end of the text.
    static QStringList subStringToArray(const QString &text, const QString &start, const QString &end, bool include);
    // The value, or the replacement when the value is absent (a null text,
    // no value, or the null object).
    static QString checkNilString(const QString &value, const QString &replace);
    static QVariant checkNilString(const QVariant &value, const QVariant &replace);
    // The text outside the tags (runs of text lose their leading white
    // space); with inBody only what lies between "<body>" and "</body>".
    static QString striptHTMLTag(const QString &html, bool inBody);
    // Size of the text laid out with the font within the maximum size;
    // zero without text.
    static QSizeF labelSize(const QString &text, const QFont &font, float maxWidth, float maxHeight);

    // Dates with Unicode patterns in the local time zone.
    static QString getNowDateToString(const QString &format);
    static QString getDateToString(const QDateTime &date, const QString &format);
    // An invalid date when the text does not match the format.
    static QDateTime getStringToDate(const QString &text, const QString &format);

    // Euclidean distance, computed in single precision.
    static double distancePointToPoint(const QPointF &start, const QPointF &end);

    // A new view of the named class, made through Qt's type registry: the
    // class registers its pointer type (qRegisterMetaType<Class *>()) and has
    // a Q_INVOKABLE default constructor. Null when either is missing. The
    // caller owns the view.
    static QWidget *loadView(const QString &className);

    // Prints the machine's memory use to standard output, in mebibytes.
    static void printApplicationMemory();
};
