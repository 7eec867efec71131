#pragma once

#include "CoreBookClubBookInfo.h"
#include "CorePurchaseInfo.h"
#include "InstalledService.h"

#include <QString>

#include <memory>

class CoreBookInfo;

// What the records take from the application's data manager: its folders,
// its dictionaries of purchase and book-club records, the request for a full
// purchase-list synchronisation and the saving of an installed book. The
// data manager implements it and registers itself with setShared().
class CoreDataManagerInterface : public InstalledService<CoreDataManagerInterface> {
public:
    virtual ~CoreDataManagerInterface() = default;

    // Folder of the application database ("databases").
    virtual QString m_AppDataDBPath() const = 0;
    // Folder of the cover files ("thumbnail").
    virtual QString m_AppDataThumbnailPath() const = 0;
    // Default book folder and the book folder in use.
    virtual QString m_BookDataBasePath() const = 0;
    virtual QString m_BookDataPath() const = 0;

    // Every purchase record by uniqueId, the volumes of sets included.
    virtual CorePurchaseInfoMap &m_PurchaseList() = 0;
    // Every book-club record by uniqueId.
    virtual CoreBookClubBookInfoMap &m_BookClubList() = 0;

    // Records that the next purchase-list synchronisation must be a full one.
    virtual void needPurchaseListFullSync() = 0;
    // Enters the book into the installed books (unless one is there under its
    // uniqueId already) and stores it; false for a missing book or one
    // without uniqueId, else the database's result.
    virtual bool SaveBookInfo(const std::shared_ptr<CoreBookInfo> &book) = 0;
};
