/*
 * Turns an anchor map into a property list and back. Writing puts each anchor's coded fields,
 * marked with a class name, under the root key, beside the archiver name and a version number.
 * Reading checks from the outside in: the data, the archiver name, the root, then each entry. The
 * first mismatch ends the reading with a reason, so a caller gets the whole map or none.
 */
#include "AnchorArchive.h"

#include "PropertyList.h"

namespace AnchorArchive {

namespace {

const QString ArchiverKey = QStringLiteral("$archiver");
const QString ArchiverName = QStringLiteral("KavoKeyedArchiver");
const QString VersionKey = QStringLiteral("$version");
const QString RootKey = QStringLiteral("$root");
const QString ClassKey = QStringLiteral("$class");
const QString AnchorClass = QStringLiteral("JOVePubAnchor");
constexpr int ArchiveVersion = 1;

std::optional<AnchorMap> fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}

} // namespace

QByteArray archivedData(const AnchorMap &anchors)
{
    QVariantMap root;
    for (auto it = anchors.cbegin(); it != anchors.cend(); ++it) {
        // A null anchor is left out, so decoding can give fewer keys than were archived.
        if (!it.value())
            continue;
        QVariantMap coded = it.value()->encodeWithCoder();
        // Added after the anchor's own fields, so the class mark wins if both use this key.
        coded.insert(ClassKey, AnchorClass);
        root.insert(it.key(), coded);
    }
    return PropertyList::toData(QVariantMap{
        {ArchiverKey, ArchiverName},
        {VersionKey, ArchiveVersion},
        {RootKey, root},
    });
}

std::optional<AnchorMap> unarchivedAnchors(const QByteArray &data, QString *error)
{
    const std::optional<QVariant> archive = PropertyList::fromData(data);
    if (!archive || archive->typeId() != QMetaType::QVariantMap)
        return fail(error, QStringLiteral("The data is not a keyed archive."));
    const QVariantMap top = archive->toMap();
    if (top.value(ArchiverKey).toString() != ArchiverName)
        return fail(error, QStringLiteral("The archive was written by an unknown archiver."));
    const QVariant root = top.value(RootKey);
    if (root.typeId() != QMetaType::QVariantMap)
        return fail(error, QStringLiteral("The archive's root object is not a dictionary."));
    AnchorMap anchors;
    const QVariantMap entries = root.toMap();
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const QVariantMap coded = it.value().toMap();
        // The type is tested as well because toMap() turns a value that is no dictionary into an
        // empty map.
        if (it.value().typeId() != QMetaType::QVariantMap || coded.value(ClassKey).toString() != AnchorClass)
            return fail(error, QStringLiteral("The value for key \"%1\" is not of an allowed class.").arg(it.key()));
        anchors.insert(it.key(), JOVePubAnchor::initWithCoder(coded));
    }
    return anchors;
}

} // namespace AnchorArchive
