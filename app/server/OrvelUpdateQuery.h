#pragma once

#include <QList>
#include <QString>

#include <utility>

// The query of the update check, "usrid=%@&old=%@": usrid lists every
// signed-in account as "<store id>:<user id>;", old is the application's
// version text. Every id and the version are percent-encoded, so that an id
// holding "&", "=" or "#" cannot change the query's shape.
class OrvelUpdateQuery {
public:
    // Accounts as (store id, user id), in the order they are listed.
    static QString queryText(const QList<std::pair<QString, QString>> &accounts, const QString &version);
};
