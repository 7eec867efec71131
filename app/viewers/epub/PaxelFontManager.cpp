/*
 * Turns a property list of fonts into Font objects: the bundled list is located through Bundle,
 * read through PropertyList and walked element by element, keeping its order. An absent result
 * means that nothing could be read, while an empty list means that a root was read but held no
 * dictionaries to use, so a caller can tell the two apart.
 */
#include "PaxelFontManager.h"

#include "Bundle.h"
#include "Font.h"
#include "PropertyList.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QVariantMap>

namespace {

// The list as it was read; off unless asked for with QT_LOGGING_RULES.
Q_LOGGING_CATEGORY(lcFontLog, "orvel.fonts", QtInfoMsg)

QString textOf(const QVariantMap &entry, const QString &key)
{
    const QVariant value = entry.value(key);
    // A missing key gives an invalid QVariant, which takes the same way out as a number or a
    // nested list: no value is converted to text.
    return value.typeId() == QMetaType::QString ? value.toString() : QStringLiteral("");
}

} // namespace

std::optional<QList<std::shared_ptr<Font>>> PaxelFontManager::getFontArrayFromPlist() const
{
    const QString path = Bundle::pathForResource(QStringLiteral("Font"), QStringLiteral("plist"));
    if (path.isNull())
        return std::nullopt;
    return fontArrayFromFile(path);
}

std::optional<QList<std::shared_ptr<Font>>> PaxelFontManager::fontArrayFromFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    const std::optional<QVariant> root = PropertyList::readFile(path);
    if (!root)
        return std::nullopt;
    QList<std::shared_ptr<Font>> fonts;
    if (root->typeId() != QMetaType::QVariantList)
        return fonts;
    for (const QVariant &element : root->toList()) {
        // A skipped element leaves no gap: a dictionary, a text and another dictionary give two
        // fonts.
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = element.toMap();
        auto font = std::make_shared<Font>();
        font->fontFamily = textOf(entry, QStringLiteral("fontFamily"));
        font->path = textOf(entry, QStringLiteral("path"));
        font->fontName = textOf(entry, QStringLiteral("fontName"));
        font->url = textOf(entry, QStringLiteral("url"));
        font->fontPosType = textOf(entry, QStringLiteral("fontPosType"));
        qCDebug(lcFontLog).noquote() << "************* Font Log ************* "
                                     << "\nfontFamily :" << font->fontFamily << "\npath :" << font->path
                                     << "\nfontName :" << font->fontName << "\nurl :" << font->url
                                     << "\nfontPosType :" << font->fontPosType
                                     << "\n************* ******** ************* ";
        fonts.append(font);
    }
    return fonts;
}
