#pragma once

#include "InstalledService.h"

class CoreBookShelf;
class CorePurchaseInfo;

// The rows of the application database that records write themselves: a
// purchase volume refreshed by its set and a shelf that was renamed. The
// application database implements it and registers itself.
class OrvelDBInterface : public InstalledService<OrvelDBInterface> {
public:
    virtual ~OrvelDBInterface() = default;

    // Upsert of the record's row; the record is made safe (checkSafety) first.
    virtual bool SavePurchaseInfo(CorePurchaseInfo &info) = 0;
    virtual bool SaveBookShelfInfo(CoreBookShelf &shelf) = 0;
};
