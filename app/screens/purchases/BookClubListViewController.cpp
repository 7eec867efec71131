/*
 * Fills the purchase list screen with the book club's records and adds the club's filters, sort
 * columns, set view, downloads and alerts. doStart restores the stored choices and asks for a
 * synchronisation, and its success or failure ends in currentBookClubViewAccountCount, which
 * rebuilds the lists. purchaseList holds all records, currentPurchaseList the filtered and sorted
 * ones that viewForRow turns into cells. Filter and direction fields are mirrored in the data
 * manager's filter data, so they survive a restart of the screen. The list is changed on the main
 * thread.
 */
#include "BookClubListViewController.h"

#include "Bundle.h"
#include "CoreDataManager.h"
#include "Dispatch.h"
#include "DownloadProcess.h"
#include "EBookClubBookListTableCellView.h"
#include "EbookPurchaseListTableView.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "PurchaseScreensIndicatorDelegate.h"
#include "RowWidgetPool.h"
#include "StringFormat.h"
#include "TarnoGhostButton.h"
#include "TarnoMenuItem.h"
#include "UrlOpener.h"
#include "Utilities.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

namespace {

CoreDataManager &dataManager()
{
    return CoreDataManager::sharedInstance();
}

DownloadProcess &queue()
{
    return DownloadProcess::sharedDownloadProcess();
}

} // namespace

BookClubListViewController::BookClubListViewController(QWidget *parent) : PurchaseListViewController(parent)
{
    setObjectName(QStringLiteral("BookClubListViewController"));
    // The same button under a second name: the purchase type button of the base screen serves here
    // as the selection filter.
    selectTypeButton = purchaseTypeButton;
    arrowButton3->setText(QStringLiteral("발행일"));
    arrowButton4->setText(QStringLiteral("선택일"));
}

BookClubListViewController::~BookClubListViewController()
{
    delete m_alert.data();
    delete m_alertAfterRefresh.data();
}

// ---- Loading overlay

void BookClubListViewController::announceIndicator(PurchaseScreensIndicatorDelegate &delegate, bool on)
{
    if (on)
        delegate.showBookClubVCIndicator();
    else
        delegate.removeBookClubVCIndicator();
}

// ---- Start and refresh

void BookClubListViewController::doStart()
{
    // No row is open after a start. This matters to viewForRow, which draws the row equal to
    // m_PrevSelectedRow with its detail.
    m_PrevSelectedRow = -1;
    isReload = true;
    isSelected = isDetail = didCancelSearch = false;
    dataManager().setViewType(viewType());
    showLoadingIndicator();
    // Must come before the list is built, since filtering and sorting read the fields it restores.
    initFilterData();
    if (!dataManager().getCurrentViewSetId(viewType()).isEmpty())
        detailBookView->show();
    // The header stays off until currentBookClubViewAccountCount turns it on, so every way out of
    // doStart has to reach that method.
    setHeaderButtonsEnabled(false);
    // During downloads the list held is shown without a synchronisation, so records in the queue
    // are not renewed under it.
    if (queue().isDownloading()) {
        currentBookClubViewAccountCount();
        return;
    }
    // The synchronisation writes records and the database, so it is asked
    // from here and answers here; only the request waits off this thread.
    QPointer<BookClubListViewController> self(this);
    dataManager().GetBookClubListSyncToServerAsync(
        [self] {
            if (self)
                self->currentBookClubViewAccountCount();
        },
        [self](const std::shared_ptr<CoreError> &error) {
            const QString text = error ? error->str() : QString();
            // The failure is carried to the main thread with its text already copied, and self is
            // tested there, because the screen may have gone in the meantime.
            Dispatch::main([self, text] {
                if (!self)
                    return;
                self->closeLoadingIndicator();
                self->showSyncFailAlertWith(text);
                // What the data manager holds is shown and the header
                // works again, so the reader can retry.
                self->currentBookClubViewAccountCount();
            });
        });
}

void BookClubListViewController::reFreshAllData()
{
    doStart();
}

void BookClubListViewController::syncButtonAction()
{
    // Does nothing during downloads; doStart would skip the synchronisation then anyway.
    if (queue().isDownloading())
        return;
    closeDetailView(-1);
    isSelected = false;
    isSetBookMode = false;
    if (const std::shared_ptr<CoreUserInfo> account = dataManager().m_UserList().value(CoreDataManager::StoreAccountId)) {
        const QDateTime end = account->BookClubEndDate.isEmpty() ? QDateTime()
                                                                 : Utilities::dateFromString(account->BookClubEndDate);
        // An end that cannot be read counts as not passed.
        const bool passed = account->BookClubEndDate.isEmpty() || (end.isValid() && end < QDateTime::currentDateTime());
        if (passed) {
            QPointer<BookClubListViewController> self(this);
            dataManager().CheckBookClubUse(
                account, [](const std::shared_ptr<CoreUserInfo> &) {},
                [self](const std::shared_ptr<CoreError> &error) {
                    const QString text = error ? error->str() : QString();
                    Dispatch::main([self, text] {
                        if (!self)
                            return;
                        self->closeLoadingIndicator();
                        self->showSyncFailAlertWith(text);
                    });
                });
            if (!account->isBookClubUsed)
                return;
        }
        // Cleared before doStart, so the account holds no sync date when the synchronisation is
        // asked for.
        account->BookClubSyncDate = QStringLiteral("");
    }
    if (isSearch)
        searchViewClose();
    doStart();
}

void BookClubListViewController::currentBookClubViewAccountCount()
{
    isSelected = isDetail = false;
    CorePurchaseInfoList list;
    for (const std::shared_ptr<CoreBookClubBookInfo> &title : dataManager().m_arrBookClubList()) {
        // The lists share the records, so a mark reset here shows in every list that holds the
        // record. It runs before the filter, which asks whether a record is installed.
        PurchaseListOrder::resetStaleInstalledMarks(*title);
        list.append(title);
    }
    PurchaseListOrder::sortByOrderDateNewestFirst(list);
    purchaseList = list;
    // The filter works from the full list each time, so a record hidden by an earlier choice can
    // come back. Sorting follows because it orders just the filtered list.
    currentPurchaseList = getFilteringArray();
    sortCurrentBookList();
    if (isReload) {
        isReload = false;
        isSelected = false;
    }
    reloadTable();
    setHeaderButtonsEnabled(true);
    // Opens again the set that was in view. It is looked up in the filtered list, so a set the
    // filter hides stays closed.
    const QString setId = dataManager().getCurrentViewSetId(viewType());
    if (!setId.isEmpty()) {
        for (const std::shared_ptr<CorePurchaseInfo> &item : currentPurchaseList) {
            if (item->uniqueId == setId) {
                moveSetTable(item);
                // The loop ends right after the set opens, as opening it may change the list being
                // walked.
                break;
            }
        }
    }
    closeLoadingIndicator();
}

void BookClubListViewController::reSortByAction()
{
    // Nothing in the application asks for it; it re-sorts what is held,
    // on this thread like every other list change.
    isReload = true;
    PurchaseListOrder::sortByOrderDateNewestFirst(purchaseList);
    currentPurchaseList = getFilteringArray();
    sortCurrentBookList();
    isReload = false;
    reloadTable();
}

// ---- Filters

void BookClubListViewController::initFilterData()
{
    // One flat list serves three menus: entries 0 to 3 are content types, 4 to 6 download states
    // and 7 to 8 the selection menu. The setters and openMenu calls use these offsets, so a new
    // entry shifts every later one. It is filled first because the setters below read it.
    filterTextList = {Localized::string(QStringLiteral("alltext")), QStringLiteral("EPUB"), QStringLiteral("PDF"),
                      QStringLiteral("COMIC"), Localized::string(QStringLiteral("alltext")),
                      Localized::string(QStringLiteral("download")), Localized::string(QStringLiteral("nodownload")),
                      Localized::string(QStringLiteral("select")), Localized::string(QStringLiteral("orvelaclubOpen"))};
    CoreMyBookClubFilterData &data = dataManager().getMyBookClubFilterData();
    setM_ContentsTypeClub(data.ContentType());
    setM_DownloadStatusClub(data.DownloadType());
    setM_SelectedStatus(data.SelectedType());
    // A direction that is missing or not 1 becomes false.
    m_TitleOrderType = data.hasValue(QStringLiteral("TitleOrderType")) && data.TitleOrderType() == 1;
    m_AuthorOrderType = data.hasValue(QStringLiteral("AuthorOrderType")) && data.AuthorOrderType() == 1;
    m_PubDateOrderType = data.hasValue(QStringLiteral("PubDateOrderType")) && data.PubDateOrderType() == 1;
    m_RegDateOrderType = data.hasValue(QStringLiteral("RegDateOrderType")) && data.RegDateOrderType() == 1;
    setArrowImage(0, m_TitleOrderType);
    setArrowImage(1, m_AuthorOrderType);
    // The two date columns pass the opposite of their flag to the arrow, unlike title and author.
    // dateEBookSort and dateRegSort do the same, and the three places must agree.
    setArrowImage(2, !m_PubDateOrderType);
    setArrowImage(3, !m_RegDateOrderType);
}

// Value 0 shows the filter's own caption instead of the list's first entry; a value beyond the
// list gives an empty text.
void BookClubListViewController::setM_ContentsTypeClub(int value)
{
    m_ContentsType = value;
    contentsTypeButton->setText(value == 0 ? Localized::string(QStringLiteral("typecontent")) : filterTextList.value(value));
}

void BookClubListViewController::setM_DownloadStatusClub(int value)
{
    m_DownloadStatus = value;
    // Value 2 reads entry 6, the text for books not downloaded.
    downloadStatusButton->setText(value == 0 ? Localized::string(QStringLiteral("typedownload"))
                                             : filterTextList.value(value + 4));
}

void BookClubListViewController::setM_SelectedStatus(int value)
{
    m_SelectedStatus = value;
    // Value 1 would read entry 8, the club page entry, but menuItem returns before storing that
    // choice.
    selectTypeButton->setText(value == 0 ? Localized::string(QStringLiteral("typeselect"))
                                         : filterTextList.value(value + 7));
}

// Tells whether a record passes one choice of one menu: kind 0 is content type, 1 download state,
// 2 selection. Index 0 also writes the button's caption, so a call is not a pure test. An unknown
// kind or index passes nothing.
bool BookClubListViewController::sortMenuSelectedClub(int kind, int index, const CorePurchaseInfo &info)
{
    switch (kind) {
    case 0:
        switch (index) {
        case 0:
            contentsTypeButton->setText(Localized::string(QStringLiteral("typecontent")));
            return true;
        case 1: return info.isEpub();
        case 2: return info.isPDF();
        case 3: return info.isComic();
        default: return false;
        }
    case 1:
        switch (index) {
        case 0:
            downloadStatusButton->setText(Localized::string(QStringLiteral("typedownload")));
            return true;
        case 1: return PurchaseListOrder::isInstalled(info);
        case 2: return !PurchaseListOrder::isInstalled(info);
        default: return false;
        }
    case 2:
        if (index == 0 && info.userSelected)
            selectTypeButton->setText(Localized::string(QStringLiteral("select")));
        // Unlike the other two menus, index 0 does not let everything through here: the record
        // must be selected by the user.
        return (index == 0 || index == 1) && info.userSelected;
    default:
        return false;
    }
}

CorePurchaseInfoList BookClubListViewController::filtered(const CorePurchaseInfoList &list) const
{
    // The installed state is asked anew for each record on each run, so a finished download
    // changes the outcome at the next filtering.
    auto passes = [this](const CorePurchaseInfo &info) {
        return PurchaseListOrder::passesBookClubFilter(info, PurchaseListOrder::isInstalled(info), m_ContentsType,
                                                       m_DownloadStatus, m_SelectedStatus);
    };
    return PurchaseListOrder::keepPassing(list, passes);
}

void BookClubListViewController::showContentsTypePopupMenu()
{
    openMenu(contentsTypeButton, 0, 4, m_ContentsType);
}

void BookClubListViewController::showDownloadStatusPopupMenu()
{
    // 4 and 3 are the offset and the number of the download entries in filterTextList; they must
    // change together with that list.
    openMenu(downloadStatusButton, 4, 3, m_DownloadStatus);
}

void BookClubListViewController::showSelectedTypePopupMenu()
{
    openMenu(selectTypeButton, 7, 2, m_SelectedStatus);
}

void BookClubListViewController::menuItem(TarnoMenuItem *item, int index, TarnoMenuController *sender)
{
    // The menu's owner button tells which filter was chosen. The index counts from the start of
    // that menu, not of filterTextList.
    QWidget *owner = sender ? sender->menuOwner() : nullptr;
    CoreMyBookClubFilterData &data = dataManager().getMyBookClubFilterData();
    if (owner == contentsTypeButton) {
        setM_ContentsTypeClub(index);
        data.setContentType(index);
    } else if (owner == downloadStatusButton) {
        setM_DownloadStatusClub(index);
        data.setDownloadType(index);
    } else if (owner == selectTypeButton) {
        // Opening the page is an action and not a filter, so it returns before any field or stored
        // value changes.
        if (index == 1) {
            // The club's own page; the list and the choices stay.
            openSafariWithOrvelClub();
            if (m_menuController)
                m_menuController->deleteLater();
            m_menuController = nullptr;
            return;
        }
        setM_SelectedStatus(index);
        data.setSelectedType(index);
    }
    // Overwrites the caption the setter has just written. After index 0 the button therefore shows
    // the menu item's own title until a setter runs again, for example at the next start.
    if (auto *button = qobject_cast<QAbstractButton *>(owner); button && item)
        button->setText(item->itemTitle());
    dataManager().saveMyBookClubFilterData();
    currentPurchaseList = getFilteringArray();
    sortCurrentBookList();
    // The controller is still running this call, so it is deleted later, and the pointer is
    // cleared at once.
    if (m_menuController)
        m_menuController->deleteLater();
    m_menuController = nullptr;
    reloadTable();
    tableView->scrollToTop();
}

// ---- Sort

PurchaseListOrder::BookClubDirections BookClubListViewController::clubDirections() const
{
    return {m_TitleOrderType, m_AuthorOrderType, m_PubDateOrderType, m_RegDateOrderType};
}

// Stores the filters, the four directions and the key, then sorts currentPurchaseList in place.
// Keys 0 to 3 are title, author, publication date and selection date. Callers reload the table
// themselves, since nothing here redraws.
void BookClubListViewController::BookClubSort(int key)
{
    CoreMyBookClubFilterData &data = dataManager().getMyBookClubFilterData();
    data.setContentType(m_ContentsType);
    data.setDownloadType(m_DownloadStatus);
    data.setSelectedType(m_SelectedStatus);
    data.setTitleOrderType(m_TitleOrderType ? 1 : 0);
    data.setAuthorOrderType(m_AuthorOrderType ? 1 : 0);
    data.setPubDateOrderType(m_PubDateOrderType ? 1 : 0);
    data.setRegDateOrderType(m_RegDateOrderType ? 1 : 0);
    data.setLastOrderType(key);
    dataManager().saveMyBookClubFilterData();
    PurchaseListOrder::sortBookClub(currentPurchaseList, key, clubDirections());
}

void BookClubListViewController::sortCurrentBookList()
{
    CoreMyBookClubFilterData &data = dataManager().getMyBookClubFilterData();
    // Repeats the last sort in its stored direction; with none stored the list is sorted by title,
    // key 0.
    BookClubSort(data.hasValue(QStringLiteral("LastOrderType")) ? data.LastOrderType() : 0);
}

// Each click turns the direction round, even when another column was sorted last. From false it
// becomes true, is stored as 1 and comes back as true in initFilterData. The other three column
// methods work the same way.
void BookClubListViewController::titleSort()
{
    m_TitleOrderType = !m_TitleOrderType;
    setArrowImage(0, m_TitleOrderType);
    BookClubSort(0);
    reloadTable();
}

void BookClubListViewController::authorNameSort()
{
    m_AuthorOrderType = !m_AuthorOrderType;
    setArrowImage(1, m_AuthorOrderType);
    BookClubSort(1);
    reloadTable();
}

void BookClubListViewController::dateEBookSort()
{
    m_PubDateOrderType = !m_PubDateOrderType;
    setArrowImage(2, !m_PubDateOrderType);
    BookClubSort(2);
    reloadTable();
}

void BookClubListViewController::dateRegSort()
{
    m_RegDateOrderType = !m_RegDateOrderType;
    setArrowImage(3, !m_RegDateOrderType);
    BookClubSort(3);
    reloadTable();
}

// ---- Table and sets

QWidget *BookClubListViewController::viewForRow(int row)
{
    if (row < 0 || row >= currentPurchaseList.size())
        return nullptr;
    // The cast is unchecked: it holds as long as no other widget class enters the pool under this
    // identifier.
    auto *cell = static_cast<EBookClubBookListTableCellView *>(
        m_pool->makeViewWithIdentifier(EBookClubBookListTableCellView::Identifier));
    if (!cell) {
        cell = new EBookClubBookListTableCellView;
        // Installed once when the cell is made; a reused cell keeps its filter, so it is not added
        // again.
        cell->installEventFilter(this);
    }
    // Also unchecked, so every record in currentPurchaseList has to be a CoreBookClubBookInfo, as
    // those taken from m_arrBookClubList are.
    const auto info = std::static_pointer_cast<CoreBookClubBookInfo>(currentPurchaseList.at(row));
    // The open row shows one of two panels: the set panel for a set's root, the plain detail for a
    // single book.
    if (row == m_PrevSelectedRow) {
        isDetail = true;
        cell->initWithBookClubBookInfo(info, true);
        cell->setDetailBackgroundView->setVisible(info->isGroupRoot());
        cell->detailBackgroundView->setVisible(!info->isGroupRoot());
        cell->arrow->show();
        cell->bottomLine->hide();
    } else {
        cell->initWithBookClubBookInfo(info, false);
        // A reused cell may come from an open row, so both panels are hidden explicitly.
        cell->detailBackgroundView->hide();
        cell->setDetailBackgroundView->hide();
        cell->bottomLine->show();
    }
    // Exactly one of the two selection buttons is shown, and a book must be selected before it can
    // be downloaded.
    cell->selectedButton->setVisible(!info->userSelected);
    cell->deSelectedButton->setVisible(info->userSelected);
    cell->downloadButton->setEnabled(info->userSelected);
    cell->setDelegate(this);
    cell->setClubDelegate(this);
    return cell;
}

void BookClubListViewController::closeDetailView(int row)
{
    PurchaseListViewController::closeDetailView(row);
}

void BookClubListViewController::actionOpen(const std::shared_ptr<CorePurchaseInfo> &info)
{
    PurchaseListViewController::actionOpen(info);
}

void BookClubListViewController::moveSetTable(const std::shared_ptr<CorePurchaseInfo> &info)
{
    // Just product types 1 and 2 open as a set; other records and null are ignored.
    if (!info || (info->productType != 1 && info->productType != 2))
        return;
    PurchaseListViewController::moveSetTable(info);
    // Hidden only if the base class really entered the set view; detailBack shows the button
    // again.
    if (isSetBookMode)
        searchButton->hide();
}

void BookClubListViewController::detailBack()
{
    PurchaseListViewController::goBackFromDetail();
    searchButton->show();
}

// ---- Downloads

void BookClubListViewController::downLoadAllPurchaseBook()
{
    DownloadProcess &q = queue();
    q.setKindOfDownloadView(DownloadProcess::BookClubView);
    bool queued = false;
    // Skips books that are installed, not selected by the user or already queued, and those of
    // type PDF_EDU. The waiting state is set before the record is handed to the queue.
    auto consider = [&](const std::shared_ptr<CorePurchaseInfo> &record) {
        if (PurchaseListOrder::isInstalled(*record) || record->contentsType == QStringLiteral("PDF_EDU") ||
            !record->userSelected || q.isExist(record))
            return;
        record->cellType = CorePurchaseInfo::Waiting;
        q.addDownload(record);
        queued = true;
    };
    // A copy, so the loop keeps its list even if queuing a book changes currentPurchaseList.
    const CorePurchaseInfoList shown = currentPurchaseList;
    for (const std::shared_ptr<CorePurchaseInfo> &item : shown) {
        // A set's root is never queued itself; its volumes are tested one by one.
        if (item->isGroupRoot()) {
            for (const std::shared_ptr<CorePurchaseInfo> &volume : item->setEbookList)
                consider(volume);
        } else {
            consider(item);
        }
    }
    // The screen enters its download state only when something was added, so a list with nothing
    // to fetch leaves it unchanged.
    if (queued)
        setIsDownload(true);
}

// ---- Web page

bool BookClubListViewController::openSafariWithOrvelClub()
{
    const QString host = Bundle::infoValue(BookClubHostKey);
    if (host.isEmpty())
        return false;
    QUrl url(host);
    // One trailing slash is cut before the page path is added: a path of /a/ and one of /a give
    // the same address.
    url.setPath(url.path().endsWith(u'/') ? url.path().chopped(1) + BookClubPagePath : url.path() + BookClubPagePath);
    // Anything but a web address is refused, including a configured value without a scheme.
    if (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https"))
        return false;
    return UrlOpener::open(url);
}

// ---- Alerts

void BookClubListViewController::dropAlert(QPointer<OrvelAccountMagamentAlert> &alert)
{
    if (!alert)
        return;
    // This can run from the panel's own button, so the panel is hidden now and deleted later. The
    // slot is emptied at once, so key handling no longer finds it.
    alert->hide();
    alert->deleteLater();
    alert = nullptr;
}

OrvelAccountMagamentAlert *BookClubListViewController::makeAlert(const QString &title, const QString &message1,
                                                                 const QString &message2, bool yes, bool no,
                                                                 bool confirm)
{
    // Makes and shows a panel that answers to this screen. The result may be null, and the slot it
    // goes into then counts as having no alert.
    OrvelAccountMagamentAlert *panel = OrvelAccountMagamentAlert::initWithNibName(
        QStringLiteral("OrvelAccountMagamentAlert"), nullptr, yes, no, confirm, QString(), title, message1, message2,
        QStringLiteral("popup_icon_question"));
    if (!panel)
        return nullptr;
    panel->setDelegate(this);
    panel->show(this, QString(), nullptr);
    panel->raise();
    panel->setFocus();
    return panel;
}

void BookClubListViewController::showAlert(bool refresh, bool yesButton, bool noButton, bool confirmButton,
                                           const QString &title, const QString &message1, const QString &message2,
                                           const QString &)
{
    // A panel of the same kind still up is replaced, not left behind.
    QPointer<OrvelAccountMagamentAlert> &slot = refresh ? m_alertAfterRefresh : m_alert;
    dropAlert(slot);
    slot = makeAlert(title, message1, message2, yesButton, noButton, confirmButton);
}

void BookClubListViewController::showSyncFailAlertWith(const QString &text)
{
    dropAlert(m_syncFailAlert);
    // Offers just the confirm button, with the error's text as the second message.
    m_syncFailAlert = makeAlert(Localized::string(QStringLiteral("appTitle")),
                                Localized::string(QStringLiteral("SyncFailMsg")), text, false, false, true);
}

void BookClubListViewController::alertConfirmReturn()
{
    dropAlert(m_syncFailAlert);
}

void BookClubListViewController::alertButtonReturn(qint64 code)
{
    if (code == OrvelAccountMagamentAlert::Confirm)
        alertConfirmReturn();
    // Any button of any panel removes every panel held; a panel closed by
    // its close button would otherwise stay with nothing to remove it.
    dropAlert(m_syncFailAlert);
    dropAlert(m_alert);
    // The panel is dropped before the refresh, so the slot is already empty when doStart runs.
    if (m_alertAfterRefresh) {
        dropAlert(m_alertAfterRefresh);
        reFreshAllData();
    }
}

std::array<OrvelAccountMagamentAlert *, 3> BookClubListViewController::alertsInKeyOrder() const
{
    // The order decides who gets a key when several panels are held: the refresh alert first, the
    // sync failure last.
    return {m_alertAfterRefresh.data(), m_alert.data(), m_syncFailAlert.data()};
}

QWidget *BookClubListViewController::keyPanel() const
{
    // Looks for a panel that is visible, whereas checkAlertKeyEvent asks only whether one is held.
    for (OrvelAccountMagamentAlert *panel : alertsInKeyOrder()) {
        if (panel && panel->isVisible())
            return panel;
    }
    return nullptr;
}

// The first panel held takes the key. Return, keypad Enter and Space answer yes, Escape answers
// no, and any other key is swallowed, so nothing behind the panel reacts.
bool BookClubListViewController::checkAlertKeyEvent(int keyCode)
{
    for (OrvelAccountMagamentAlert *panel : alertsInKeyOrder()) {
        if (!panel)
            continue;
        if (keyCode == KeyCodes::Return || keyCode == KeyCodes::KeypadEnter || keyCode == KeyCodes::Space)
            panel->positiveKeyEvent();
        else if (keyCode == KeyCodes::Escape)
            panel->negativeKeyEvent();
        return true;
    }
    return false;
}

bool BookClubListViewController::keyDown(int keyCode)
{
    // Alerts come first, so Escape closes a panel before it can close the open row behind it.
    if (checkAlertKeyEvent(keyCode))
        return true;
    if (currentAlert == 2)
        return PurchaseListViewController::keyDown(keyCode);
    // isDetail is set by viewForRow when it draws the open row. The row number is reset after
    // closing, so the next reload draws no row as open.
    if (keyCode == KeyCodes::Escape && isDetail && m_PrevSelectedRow != -1) {
        closeDetailView(m_PrevSelectedRow);
        m_PrevSelectedRow = -1;
        return true;
    }
    return false;
}
