#pragma once

#include "BookInstallManagerDelegate.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CorePurchaseInfo;
class DownloadProcessDelegate;
class PlatformError;

// The application's queue of bought books being downloaded and installed.
// At most two books download at once (books being installed do not count
// when the next one is chosen); each book's address comes from the store
// through the data manager, its file through the install manager. Waiting,
// progress, cancel and finish go to the book's rows and to the two
// delegates. GUI thread only.
//
// Records are known by uniqueId throughout, so a record that a
// synchronisation replaced meanwhile leaves no entry behind.
class DownloadProcess : public QObject, public BookInstallManagerDelegate {
public:
    enum KindOfDownloadView { PurchaseListView = 0, BookClubView = 1, NoView = 2 };

    static DownloadProcess &sharedDownloadProcess();
    // Empties the queue and forgets delegates and view, so that a test starts
    // anew.
    static void resetSharedDownloadProcessForTests();

    void addDownload(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo);
    void cancelBook(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo);
    void removeDownload(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo);
    void removeAllDownload();
    bool isExist(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo) const;
    bool isDownloading() const { return !m_downloadBookList.isEmpty(); }
    // Opens the installed book of a list row. Not wired to the viewers yet:
    // a record without an installed book does nothing.
    void openBook(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo);

    int getKindOfDownloadView() const { return m_downloadView; }
    void setKindOfDownloadView(int kind) { m_downloadView = kind; }

    const QList<std::shared_ptr<CorePurchaseInfo>> &downloadingBookArray() const { return m_downloadingBookArray; }
    const QMap<QString, std::shared_ptr<CorePurchaseInfo>> &willDownloadingBookList() const
    {
        return m_willDownloadingBookList;
    }
    const QMap<QString, std::shared_ptr<CorePurchaseInfo>> &downloadBookList() const { return m_downloadBookList; }
    QWidget *toastView() const { return m_toastView; }
    void setToastView(QWidget *view) { m_toastView = view; }
    DownloadProcessDelegate *delegate() const;
    void setDelegate(DownloadProcessDelegate *delegate);
    DownloadProcessDelegate *actionDelegate() const;
    void setActionDelegate(DownloadProcessDelegate *delegate);

    // BookInstallManagerDelegate
    void progressed(qint64 received, qint64 total, BookInstallManager *sender,
                    const std::shared_ptr<CorePurchaseInfo> &purchaseInfo) override;
    void downloadDidFinish(BookInstallManager *sender, const QString &bookPath,
                           const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, int result) override;

    // Removes the queue's own staging files from "content" of the current
    // book folder (not those of books still installing), then the folder
    // when nothing else is in it. False when a removal failed.
    bool deleteTempFolder();

private:
    DownloadProcess();
    void initialize();

    void _downloadBook(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo);
    void _nextDownloadBook();
    void downloadBookError(const std::shared_ptr<PlatformError> &error,
                           const std::shared_ptr<CorePurchaseInfo> &purchaseInfo);
    void removeFromArray(const QString &uniqueId);
    void resetAndReportCanceled(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, bool toDelegates);

    template <class Call>
    void toRows(const std::shared_ptr<CorePurchaseInfo> &purchaseInfo, Call call);
    template <class Call>
    void toDelegates(Call call);

    QList<std::shared_ptr<CorePurchaseInfo>> m_downloadingBookArray;
    QMap<QString, std::shared_ptr<CorePurchaseInfo>> m_willDownloadingBookList;
    QMap<QString, std::shared_ptr<CorePurchaseInfo>> m_downloadBookList;
    QPointer<QObject> m_delegateObject;
    DownloadProcessDelegate *m_delegate = nullptr;
    QPointer<QObject> m_actionDelegateObject;
    DownloadProcessDelegate *m_actionDelegate = nullptr;
    QPointer<QWidget> m_toastView;
    int m_downloadView = PurchaseListView;
};
