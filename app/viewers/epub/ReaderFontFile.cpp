/*
 * Finds the installed font file of a family through fontconfig and keeps a copy of it below the
 * cache folder. The lookup takes fontconfig's best match and drops it unless a family name agrees.
 * The copy is reused while its size equals that of the source, and is otherwise replaced by way of
 * a temporary name.
 */
#include "ReaderFontFile.h"

#include "JOVUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fontconfig/fontconfig.h>

QString ReaderFontFile::systemFontFile(const QString &family)
{
    if (family.isEmpty() || !FcInit())
        return QString();
    FcPattern *pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return QString();
    // fontconfig always answers some font; only one of exactly that family counts.
    bool exact = false;
    FcChar8 *matched = nullptr;
    // A font can carry several family names, for instance localized ones, so they are compared in
    // turn until the index runs out.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matched) == FcResultMatch; ++i) {
        if (QString::fromUtf8(reinterpret_cast<const char *>(matched)).compare(family, Qt::CaseInsensitive) == 0) {
            exact = true;
            break;
        }
    }
    QString file;
    FcChar8 *path = nullptr;
    // The text behind path belongs to match, so it is copied into file before match is destroyed.
    if (exact && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = QString::fromUtf8(reinterpret_cast<const char *>(path));
    FcPatternDestroy(match);
    return file;
}

QString ReaderFontFile::cachedFontPath(const QString &family)
{
    const QString source = systemFontFile(family);
    const QString cache = JOVUtil::cacheDirectory();
    if (source.isEmpty() || cache.isEmpty())
        return QString();
    const QString folder = JOVUtil::makeDirectory(cache, QStringLiteral("fonts"));
    if (folder.isNull())
        return QString();
    const QFileInfo sourceInfo(source);
    const QString relative = QStringLiteral("fonts/") + sourceInfo.fileName();
    const QString target = QDir(cache).filePath(relative);
    const QFileInfo targetInfo(target);
    if (targetInfo.isFile() && !targetInfo.isSymLink() && targetInfo.size() == sourceInfo.size())
        return relative;
    // A dangling link does not count as existing, hence the second test. The old target has to go
    // because QFile::rename does not overwrite.
    if (targetInfo.exists() || targetInfo.isSymLink())
        QFile::remove(target);
    // Copied under a temporary name first, so that a half-written font is never served.
    const QString partial = target + QStringLiteral(".part");
    // QFile::copy refuses an existing target, so a leftover from an interrupted copy would block
    // this one.
    QFile::remove(partial);
    if (!QFile::copy(source, partial) || !QFile::rename(partial, target)) {
        QFile::remove(partial);
        return QString();
    }
    return relative;
}
