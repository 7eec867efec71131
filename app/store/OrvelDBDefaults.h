#pragma once

#include "CoreBookAnnotation.h"
#include "CoreBookConfig.h"
#include "CoreBookShelf.h"
#include "CoreDefaultInfo.h"
#include "CoreUserInfo.h"

#include <QString>

class CoreDataManagerInterface;

// The rows the application database starts with, and the records it gives
// for keys without a stored row.
class OrvelDBDefaults {
public:
    // The application's store, whose account row every new file has.
    static inline const QString StoreId = QStringLiteral("mivo_paxel");

    // Settings of a new file: both book folders the data manager's default
    // one, and last-read positions synchronised.
    static CoreDefaultInfo applicationInfo(const CoreDataManagerInterface &manager);
    // The store's account row, signed out.
    static CoreUserInfo userInfo();
    // The default bookshelf, named in the interface language; its id is made
    // from that name.
    static CoreBookShelf bookShelf();
    // Reading settings of a key without stored ones.
    static CoreBookConfig bookConfig(const QString &uniqueId);
    // The annotation asked for by an id without a row.
    static CoreBookAnnotation bookAnnotation(const QString &annotationId);
};
