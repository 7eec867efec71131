#include "ReadingSpine.h"

#include "FileSystem.h"
#include "UrlText.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

// The file an address names, without its fragment or query; null for an
// address of its own document or one with a scheme (outside the book).
QString fileOf(const QString &address)
{
    QString file = address.section(QLatin1Char('#'), 0, 0).section(QLatin1Char('?'), 0, 0);
    const qsizetype colon = file.indexOf(QLatin1Char(':'));
    if (file.isEmpty() || (colon >= 0 && (file.indexOf(QLatin1Char('/')) < 0 || colon < file.indexOf(QLatin1Char('/')))))
        return QString();
    return file;
}

QString joined(const QString &folder, const QString &file)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + file);
}

void addTocFiles(const QVariantList &entries, const QString &tocFolder, QSet<QString> &files)
{
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        const QString file = fileOf(entry.value(QStringLiteral("href")).toString());
        if (!file.isNull())
            files.insert(joined(tocFolder, file));
        addTocFiles(entry.value(QStringLiteral("navPoint")).toList(), tocFolder, files);
    }
}

// The files the "href" attributes of a document name, resolved against its
// folder. Read from the bytes: only addresses are needed, not the document.
QSet<QString> linkedFiles(const QByteArray &document, const QString &folder)
{
    QSet<QString> files;
    qsizetype at = 0;
    while ((at = document.indexOf("href", at)) >= 0) {
        at += 4;
        qsizetype i = at;
        while (i < document.size() && std::isspace(static_cast<unsigned char>(document.at(i))))
            ++i;
        if (i >= document.size() || document.at(i) != '=')
            continue;
        ++i;
        while (i < document.size() && std::isspace(static_cast<unsigned char>(document.at(i))))
            ++i;
        if (i >= document.size() || (document.at(i) != '"' && document.at(i) != '\''))
            continue;
        const qsizetype end = document.indexOf(document.at(i), i + 1);
        if (end < 0)
            break;
        QString address = QString::fromUtf8(document.mid(i + 1, end - i - 1));
        address.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QString file = fileOf(address);
        if (!file.isNull())
            files.insert(joined(folder, UrlText::percentDecoded(file)));
        at = end + 1;
    }
    return files;
}

} // namespace

QVariantList ReadingSpine::reachedNonLinear(const QVariantMap &package, const QString &bookRoot,
                                            const QString &opfFolder, const QVariantList &toc,
                                            const QString &tocFolder)
{
    const QVariantList nonLinear = package.value(QStringLiteral("spine_nonlinear")).toList();
    if (nonLinear.isEmpty())
        return {};
    const QVariantMap manifest = package.value(QStringLiteral("manifest")).toMap();
    const auto pathOf = [&](const QVariant &itemref) {
        const QVariantMap item = manifest.value(itemref.toMap().value(QStringLiteral("idref")).toString()).toMap();
        const QString href = item.value(QStringLiteral("href")).toString();
        return href.isEmpty() ? QString() : joined(opfFolder, UrlText::percentDecoded(fileOf(href)));
    };

    QHash<QString, int> waiting;  // path of an unreached non-linear document → its place
    for (int i = 0; i < nonLinear.size(); ++i) {
        const QString path = pathOf(nonLinear.at(i));
        if (!path.isEmpty())
            waiting.insert(path, i);
    }
    QSet<QString> reached;
    addTocFiles(toc, tocFolder, reached);
    QList<int> found;
    QStringList toRead;
    for (const QVariant &itemref : package.value(QStringLiteral("spine")).toList())
        toRead.append(pathOf(itemref));
    const auto take = [&](const QSet<QString> &files) {
        for (const QString &file : files) {
            const auto it = waiting.find(file);
            if (it == waiting.end())
                continue;
            found.append(it.value());
            toRead.append(it.key());  // its own links count: notes that lead to more notes
            waiting.erase(it);
        }
    };
    take(reached);
    // Every document laid out is read once, until nothing is left to find.
    QSet<QString> read;
    for (qsizetype i = 0; i < toRead.size() && !waiting.isEmpty(); ++i) {
        const QString path = toRead.at(i);
        if (path.isEmpty() || read.contains(path))
            continue;
        read.insert(path);
        // Only the book's own files are read, whatever its addresses say.
        const QString inside = FileSystem::resolveInside(bookRoot, QString(), path);
        const std::optional<QByteArray> document = inside.isNull() ? std::nullopt : FileSystem::readFile(inside);
        if (document)
            take(linkedFiles(*document, QFileInfo(path).path()));
    }
    std::sort(found.begin(), found.end());
    QVariantList kept;
    for (int i : found)
        kept.append(nonLinear.at(i));
    return kept;
}
