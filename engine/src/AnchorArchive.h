#pragma once

#include "JOVePubAnchor.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

// The keyed archive of the anchor registry kept in a book's settings
// ("anchor_list"): a dictionary from an anchor key to an anchor in the
// anchor's own coding keys, written as a property list whose entries name
// their class. Decoding is secure: it accepts only a dictionary of anchors.
namespace AnchorArchive {

using AnchorMap = QMap<QString, std::shared_ptr<JOVePubAnchor>>;

QByteArray archivedData(const AnchorMap &anchors);
// The decoded dictionary; none with a reason in `error` when the data is
// not such an archive or holds a class other than an anchor.
std::optional<AnchorMap> unarchivedAnchors(const QByteArray &data, QString *error = nullptr);

} // namespace AnchorArchive
