#pragma once

#include "EBookClubBookListTableCellViewDelegate.h"
#include "PurchaseListViewController.h"

#include <array>

// The book-club tab: the titles the store account holds through its book
// club, chosen titles only, with sets, three filters (content, download
// state, chosen state), four sort keys, search, a refresh that first checks
// the membership, downloads of one chosen title or all, and the row's
// alerts. It is the purchase list's twin: search, the table with its open
// row and the set mode are the purchase list's own; the lists, filters,
// sorts, synchronisation, downloads and alerts are the club's.
class BookClubListViewController : public PurchaseListViewController, public EBookClubBookListTableCellViewDelegate {
public:
    static inline const QString BookClubPagePath = QStringLiteral("/BookClub/BcCateSub");
    // The information key of the book-club site's address.
    static inline const QString BookClubHostKey = QStringLiteral("Orvel Book Club Server");

    explicit BookClubListViewController(QWidget *parent = nullptr);
    ~BookClubListViewController() override;

    // ---- What the main window and the header call
    void doStart() override;
    void syncButtonAction() override;
    void reFreshAllData() override;
    void currentBookClubViewAccountCount();
    void currentPurchaseViewAccountCount() override { currentBookClubViewAccountCount(); }
    using PurchaseListViewController::keyDown;
    bool keyDown(int keyCode) override;
    bool checkAlertKeyEvent(int keyCode);
    // The alerts that take the keys, in the order the keys reach them.
    std::array<OrvelAccountMagamentAlert *, 3> alertsInKeyOrder() const;
    void downloadAll() { downLoadAllPurchaseBook(); }
    void downLoadAllPurchaseBook() override;
    void allDownloadCancel() { cancelDownloadAll(); }

    // ---- Filters and sorts
    CorePurchaseInfoList filtered(const CorePurchaseInfoList &list) const override;
    bool sortMenuSelectedClub(int kind, int index, const CorePurchaseInfo &info);
    void BookClubSort(int key);
    void sortCurrentBookList() override;
    void setM_SelectedStatus(int value);
    void setM_ContentsTypeClub(int value);
    void setM_DownloadStatusClub(int value);
    void titleSort() override;
    void authorNameSort() override;
    void datePurchasedSort() override { dateEBookSort(); }
    void expiredDateSort() override { dateRegSort(); }
    void dateEBookSort();
    void dateRegSort();
    void showContentsTypePopupMenu() override;
    void showDownloadStatusPopupMenu() override;
    void showPurchaseTypePopupMenu() override { showSelectedTypePopupMenu(); }
    void showSelectedTypePopupMenu();
    void menuItem(TarnoMenuItem *item, int index, TarnoMenuController *sender) override;
    void goBackFromDetail() override { detailBack(); }
    void detailBack();

    // ---- Web page and alerts
    // Opens the book-club page in the browser: only an http or https
    // address with a host, on the reader's choice.
    bool openSafariWithOrvelClub();
    void showAlert(bool refresh, bool yesButton, bool noButton, bool confirmButton, const QString &title,
                   const QString &message1, const QString &message2, const QString &warningImage) override;
    void showSyncFailAlertWith(const QString &text);
    void alertButtonReturn(qint64 code) override;
    void alertConfirmReturn();
    void reSortByAction() override;

    // Row delegate (both row interfaces share these).
    void actionOpen(const std::shared_ptr<CorePurchaseInfo> &info) override;
    void moveSetTable(const std::shared_ptr<CorePurchaseInfo> &info) override;
    void closeDetailView(int row) override;

    OrvelAccountMagamentAlert *alert() const { return m_alert; }
    OrvelAccountMagamentAlert *alertAfterRefresh() const { return m_alertAfterRefresh; }

    TarnoGhostButton *selectTypeButton = nullptr;
    int m_SelectedStatus = 1;
    bool m_PubDateOrderType = false;
    bool m_RegDateOrderType = true;

protected:
    QWidget *keyPanel() const override;
    int viewType() const override { return 2; }
    void initFilterData() override;
    void announceIndicator(PurchaseScreensIndicatorDelegate &delegate, bool on) override;
    QWidget *viewForRow(int row) override;
    PurchaseLook::RowColumns sortHeaderColumns(int width) const override { return PurchaseLook::bookClubColumns(width); }

private:
    PurchaseListOrder::BookClubDirections clubDirections() const;
    OrvelAccountMagamentAlert *makeAlert(const QString &title, const QString &message1, const QString &message2,
                                         bool yes, bool no, bool confirm);
    static void dropAlert(QPointer<OrvelAccountMagamentAlert> &alert);

    QPointer<OrvelAccountMagamentAlert> m_alert;
    QPointer<OrvelAccountMagamentAlert> m_alertAfterRefresh;
};
