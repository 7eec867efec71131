#pragma once

#include "VORNAInstallItemDelegate.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

#include <memory>

class CoreBookInfo;
class CorePurchaseInfo;

// Runs the install items of bought books, relays their progress and outcome
// to the progress owner (the download queue), and files finished books into
// the library. GUI thread only.
class BookInstallManager : public VORNAInstallItemDelegate {
public:
    static BookInstallManager &sharedInstance();
    // Stops every item and forgets them, so that a test starts anew.
    static void resetSharedInstanceForTests();

    // Creates or re-arms the record's item and starts it.
    void add(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, const QString &downloadURL, QObject *progressOwner,
             QWidget *alertView);
    void stopInstall(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo);
    void allStopInstall();
    // Files a finished book; the installed book, or null when it could not
    // be filed.
    std::shared_ptr<CoreBookInfo> configBook(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, const QString &bookPath);
    bool addBookInDefaultBookshelf(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, const QString &bookPath);

    // VORNAInstallItemDelegate
    void VornaMultiDownloadhelper(VORNAInstallItem *item, qint64 current, qint64 total, QObject *progressOwner) override;
    void VornaMultiDownloadDidFinish(VORNAInstallItem *item, const QString &bookPath, QObject *progressOwner,
                                     int result) override;

    const QList<std::shared_ptr<VORNAInstallItem>> &installList() const { return m_installList; }
    // The staging files of items being installed now; the queue's clean-up
    // leaves them alone.
    QStringList stagingFilesInUse() const;

private:
    BookInstallManager() = default;
    // The book's current record in the data manager's lists: a purchase, a
    // volume of a purchased set, a book-club title or a volume of one.
    static std::shared_ptr<CorePurchaseInfo> currentRecord(const std::shared_ptr<CorePurchaseInfo> &record);
    // Whether the record's account is still signed in, as the same user.
    static bool isAccountSignedIn(const CorePurchaseInfo &record);
    void stopItemAt(qsizetype index);

    QList<std::shared_ptr<VORNAInstallItem>> m_installList;
};
