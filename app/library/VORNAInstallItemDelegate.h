/*
 * Passes an item's transfer progress and final result to its receiver, along with the progress
 * owner the item was armed with.
 */
#pragma once

#include <QString>

class QObject;
class VORNAInstallItem;

// The install manager as seen by its items. Every operation is optional.
class VORNAInstallItemDelegate {
public:
    virtual ~VORNAInstallItemDelegate() = default;

    virtual void VornaMultiDownloadhelper(VORNAInstallItem *item, qint64 current, qint64 total, QObject *progressOwner)
    {
        (void)item;
        (void)current;
        (void)total;
        (void)progressOwner;
    }
    // A non-zero result comes with an empty path; 0 comes with the installed book's path.
    virtual void VornaMultiDownloadDidFinish(VORNAInstallItem *item, const QString &bookPath, QObject *progressOwner,
                                             int result)
    {
        (void)item;
        (void)bookPath;
        (void)progressOwner;
        (void)result;
    }
};
