/*
 * Gives the engine its folders, cuts text between marks, and holds small helpers for dates, sizes
 * and views. The content, database, inbox and temporary folders hang below documentDirectory,
 * which only builds a path; makeDirectory puts a folder on disk and gives a null string when it
 * cannot. The first contentDirectory call also clears left-over staging folders, under a mutex and
 * a flag shared by the whole process, so it has to come before an import begins staging.
 */
#include "JOVUtil.h"

#include "DateFormat.h"
#include "FileSystem.h"
#include "StringFormat.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMetaType>
#include <QStandardPaths>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

const QString TmpIndexKey = QStringLiteral("tmp_idx");

std::mutex folderSetUpMutex;
bool folderSetUpDone = false;

// An import unpacks into a staging folder of the content folder and moves
// the book out of it; one killed midway leaves its staging folder behind.
void removeStaleImports(const QString &content)
{
    // Hidden is needed because the names start with a dot, and entryList would otherwise leave
    // them out.
    const QStringList stale = QDir(content).entryList({QStringLiteral(".import-*")},
                                                      QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString &name : stale)
        FileSystem::removeItem(content + QLatin1Char('/') + name);
}

QString appendPath(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

QString tmpPath(qint64 index)
{
    // The index is padded to two digits: 7 gives ".tmp07".
    return appendPath(JOVUtil::documentDirectory(),
                      QStringLiteral(".tmp%1").arg(index, 2, 10, QLatin1Char('0')));
}

// Position of the mark in the text from `from` on, without regard to case;
// -1 when there is no mark or it is not found.
qsizetype findMark(const QString &text, const QString &mark, qsizetype from = 0)
{
    // indexOf finds an empty string at once, so an empty mark has to be ruled out first.
    if (mark.isEmpty())
        return -1;
    return text.indexOf(mark, from, Qt::CaseInsensitive);
}

// The text up to the end mark (kept when include is set); null when the
// mark is missing.
QString upToMark(const QString &text, const QString &end, bool include)
{
    const qsizetype at = findMark(text, end);
    if (at < 0)
        return QString();
    return text.left(include ? at + end.size() : at);
}

// Skips white space and line breaks, as a text scanner does before each scan.
qsizetype skipSpace(const QString &text, qsizetype at)
{
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    return at;
}

struct MemoryUse {
    qint64 active = 0;
    qint64 inactive = 0;
    qint64 wired = 0;
    qint64 free = 0;
};

// The kernel's memory counters, in kibibytes.
MemoryUse memoryUse()
{
    MemoryUse use;
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return use;
    const std::pair<QByteArray, qint64 MemoryUse::*> fields[] = {
        {"Active:", &MemoryUse::active},
        {"Inactive:", &MemoryUse::inactive},
        {"Mlocked:", &MemoryUse::wired},
        {"MemFree:", &MemoryUse::free},
    };
    while (!file.atEnd()) {
        const QList<QByteArray> words = file.readLine().simplified().split(' ');
        for (const auto &[name, field] : fields) {
            if (words.size() >= 2 && words.first() == name)
                use.*field = words.at(1).toLongLong();
        }
    }
    return use;
}

} // namespace

QString JOVUtil::makeDirectory(const QString &folder, const QString &subDirectory)
{
    // Without this check an empty folder would give a path below the root of the disk, such as
    // "/.config".
    if (folder.isEmpty())
        return QString();
    const QString path = appendPath(folder, subDirectory);
    if (QFileInfo::exists(path))
        return path;
    return QDir().mkpath(path) ? path : QString();
}

QString JOVUtil::documentDirectory()
{
    return appendPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                      QStringLiteral("KavoEngine"));
}

QString JOVUtil::contentDirectory()
{
    const QString path = makeDirectory(documentDirectory(), QStringLiteral(".content"));
    // Returning before the flag is set leaves the clean-up for a later call that does get its
    // folder.
    if (path.isEmpty())
        return path;
    // Others wait until the set-up is done, so that no import of this
    // process has begun staging while the stale folders go.
    const std::lock_guard<std::mutex> lock(folderSetUpMutex);
    if (!folderSetUpDone) {
        folderSetUpDone = true;
        removeStaleImports(path);
    }
    return path;
}

void JOVUtil::resetFolderSetUp()
{
    // The next contentDirectory call clears staging folders again, so this must not run while an
    // import is staging: its folder would be removed.
    const std::lock_guard<std::mutex> lock(folderSetUpMutex);
    folderSetUpDone = false;
}

QString JOVUtil::dbDirectory()
{
    return makeDirectory(documentDirectory(), QStringLiteral(".db"));
}

QString JOVUtil::cacheDirectory()
{
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::CacheLocation);
    return folders.isEmpty() ? QString() : folders.first();
}

QString JOVUtil::inboxDirectory()
{
    return appendPath(documentDirectory(), QStringLiteral("Inbox"));
}

QString JOVUtil::bookConfigDirectory(const QString &folder)
{
    return makeDirectory(folder, QStringLiteral(".config"));
}

// Gives a path without making the folder. While nothing exists at the stored index, that same path
// is given again; once something does, it is removed and the index moves on. With 7 stored and
// ".tmp07" present, 8 is stored and ".tmp08" returned; after 99 comes 1.
QString JOVUtil::tmpDirectory()
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    const qint64 index = defaults.integerForKey(TmpIndexKey);
    const QString path = tmpPath(index);
    if (!FileSystem::itemExists(path))
        return path;
    FileSystem::removeItem(path);
    const qint64 next = index < 99 ? index + 1 : 1;
    defaults.setInteger(next, TmpIndexKey);
    return tmpPath(next);
}

// Makes a single file name that cannot lead to another folder: "a/b" becomes "a_b" and "../x"
// becomes ".._x", whose dots are harmless without a separator. Different names can end up the
// same, so the result is no unique key.
QString JOVUtil::safePathComponent(const QString &name)
{
    if (name.isEmpty() || name == u".")
        return QStringLiteral("_");
    if (name == u"..")
        return QStringLiteral("__");
    QString safe = name;
    for (QChar &c : safe) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    return safe;
}

// Cuts "c" out of "a<b>c</b>d" for the marks "<b>" and "</b>", or "<b>c</b>" with include set. A
// start mark that is not found leaves the text whole, and an end mark that is not found leaves
// everything after the start.
QString JOVUtil::subString(const QString &text, const QString &start, const QString &end, bool include)
{
    if (text.isNull())
        return QString();
    // With no start mark, a missing end mark gives null instead of the remaining text.
    if (start.isEmpty())
        return upToMark(text, end, include);
    QString cut = text;
    const qsizetype at = findMark(text, start);
    if (at >= 0)
        cut = text.mid(include ? at : at + start.size());
    if (end.isEmpty())
        return cut;
    const QString piece = upToMark(cut, end, include);
    return piece.isNull() ? cut : piece;
}

// Collects the pieces from left to right: "[a][b" with "[" and "]" gives "a" and "b", as a last
// piece without an end mark runs to the end of the text.
QStringList JOVUtil::subStringToArray(const QString &text, const QString &start, const QString &end, bool include)
{
    QStringList pieces;
    if (start.isEmpty() || end.isEmpty())
        return pieces;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = findMark(text, start, from);
        if (at < 0)
            break;
        const qsizetype pieceStart = include ? at : at + start.size();
        const qsizetype endAt = findMark(text, end, pieceStart);
        if (endAt < 0) {
            pieces.append(text.mid(pieceStart));
            break;
        }
        // Without include the search resumes on the end mark itself, so where both marks are "|"
        // it also opens the next piece: "|a|b|" gives "a", "b" and an empty piece. The position
        // still grows in each round, because neither mark is empty.
        from = include ? endAt + end.size() : endAt;
        pieces.append(text.mid(pieceStart, from - pieceStart));
    }
    return pieces;
}

QString JOVUtil::checkNilString(const QString &value, const QString &replace)
{
    // Only null is replaced; an empty string that is not null is kept.
    return value.isNull() ? replace : value;
}

QVariant JOVUtil::checkNilString(const QVariant &value, const QVariant &replace)
{
    const bool absent = !value.isValid() || value.typeId() == QMetaType::Nullptr
        || (value.typeId() == QMetaType::QString && value.toString().isNull());
    return absent ? replace : value;
}

// Copies the text between tags and steps over each tag: "<p>Hi <b>you</b></p>" gives "Hi you".
// White space right after a tag is dropped, white space before one is kept, and entities stay as
// written.
QString JOVUtil::striptHTMLTag(const QString &html, bool inBody)
{
    const QString text = inBody ? subString(html, QStringLiteral("<body>"), QStringLiteral("</body>"), false) : html;
    QString result;
    qsizetype at = 0;
    while (at < text.size()) {
        at = skipSpace(text, at);
        qsizetype tag = text.indexOf(u'<', at);
        if (tag < 0)
            tag = text.size();
        result += QStringView(text).mid(at, tag - at);
        at = skipSpace(text, tag);
        const qsizetype close = text.indexOf(u'>', at);
        // A tag that is never closed swallows the remaining text.
        at = close < 0 ? text.size() : close + 1;
    }
    return result;
}

// maxWidth sets where words wrap; maxHeight does not cut anything off, so long text can give a
// taller size.
QSizeF JOVUtil::labelSize(const QString &text, const QFont &font, float maxWidth, float maxHeight)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const QFontMetricsF metrics(font);
    return metrics.boundingRect(QRectF(0, 0, maxWidth, maxHeight), Qt::TextWordWrap, text).size();
}

QString JOVUtil::getNowDateToString(const QString &format)
{
    return getDateToString(QDateTime::currentDateTime(), format);
}

QString JOVUtil::getDateToString(const QDateTime &date, const QString &format)
{
    return DateFormat::format(date, format);
}

QDateTime JOVUtil::getStringToDate(const QString &text, const QString &format)
{
    return DateFormat::parse(text, format);
}

// Worked out in single precision although it returns a double, so compare results with a
// tolerance; (0, 0) to (3, 4) gives 5.
double JOVUtil::distancePointToPoint(const QPointF &start, const QPointF &end)
{
    const float dx = float(end.x() - start.x());
    const float dy = float(end.y() - start.y());
    return std::sqrt(dx * dx + dy * dy);
}

// Finds the class by its pointer type, so "Name*" must be known to Qt's meta-type system, and the
// class needs an invokable constructor that takes no arguments. The caller owns the view.
QWidget *JOVUtil::loadView(const QString &className)
{
    const QMetaType type = QMetaType::fromName(className.toLatin1() + '*');
    const QMetaObject *meta = type.isValid() ? type.metaObject() : nullptr;
    if (!meta || QLatin1String(meta->className()) != className)
        return nullptr;
    QObject *object = meta->newInstance();
    if (auto *view = qobject_cast<QWidget *>(object))
        return view;
    // An object that is no widget is destroyed here, since nobody else holds it; deleting null
    // does nothing.
    delete object;
    return nullptr;
}

void JOVUtil::printApplicationMemory()
{
    const MemoryUse use = memoryUse();
    // Dividing kibibytes by 1024 gives mebibytes. The printed total is the sum of these two
    // figures, not the installed memory.
    const double used = double(use.active + use.inactive + use.wired) / 1024.0;
    const double free = double(use.free) / 1024.0;
    const QString line = StringFormat::format(QStringLiteral("vm_statistics_data used: %0.1f free: %0.1f total: %0.1f\n"),
                                              used, free, used + free);
    std::fputs(line.toUtf8().constData(), stdout);
}
