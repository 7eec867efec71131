// The purchase list's filters: the saved choices, the filter menus, and the search.
#include "PurchaseListViewController.h"

#include "Dispatch.h"
#include "EbookPurchaseListTableView.h"
#include "Localized.h"
#include "ModalService.h"
#include "PurchaseListViewControllerPrivate.h"
#include "TarnoGhostButton.h"
#include "TarnoMenuItem.h"

#include <QDialog>
#include <QLineEdit>

#include <array>
#include <vector>

using namespace PurchaseListViewControllerParts;

namespace {

// The lower-cased texts of one item a search pass looks at.
struct SearchEntry {
    std::array<QString, 3> texts;  // title, author, publisher
    bool group = false;
    // Filled for group roots only; stays empty for a single title.
    std::vector<std::array<QString, 3>> volumes;
};

// searchText() lower-cases the needle as well, so the plain contains() test ignores case.
std::array<QString, 3> loweredTexts(const CorePurchaseInfo &info)
{
    return {info.title.toLower(), info.authorName.toLower(), info.publishingName.toLower()};
}

// `from` is the first text looked at: 0 tests all three, 1 leaves out the title at index 0.
bool anyContains(const std::array<QString, 3> &texts, const QString &needle, int from = 0)
{
    for (int i = from; i < 3; ++i) {
        if (texts[i].contains(needle))
            return true;
    }
    return false;
}

// A live pass, run while typing, leaves out a set's own title but still tests its author,
// publisher and volumes. A set "Tales" with volumes "One" and "Two" is thus found for "tales" by a
// submitted search, but not while typing, unless its author or publisher matches.
bool matches(const SearchEntry &entry, const QString &needle, bool live)
{
    if (!live || !entry.group) {
        if (anyContains(entry.texts, needle))
            return true;
    } else if (anyContains(entry.texts, needle, 1)) {
        return true;
    }
    if (!entry.group)
        return false;
    for (const auto &volume : entry.volumes) {
        if (anyContains(volume, needle))
            return true;
    }
    return false;
}

} // namespace

// ---- Filters

void PurchaseListViewController::initFilterData()
{
    // Three menus share one flat list: contents type at 0-3, download status at 4-6, purchase type
    // at 7-9. The button captions and openMenu rely on these offsets, and the list must be filled
    // before the setters below read it.
    filterTextList = {QStringLiteral("전체"), QStringLiteral("EPUB"), QStringLiteral("PDF"), QStringLiteral("COMIC"),
                      QStringLiteral("전체"), QStringLiteral("다운로드"), QStringLiteral("미 다운로드"),
                      QStringLiteral("전체"), QStringLiteral("구매"), QStringLiteral("대여")};
    CoreMyPurchaseFilterData &data = dataManager().getMyPurchaseFilterData();
    setM_ContentsType(data.ContentType());
    setM_DownloadStatus(data.DownloadType());
    setM_PurchaseType(data.PurchaseType());
    // A direction that was never saved counts as false, as does any saved value other than 1.
    setM_TitleOrderType(data.hasValue(QStringLiteral("TitleOrderType")) && data.TitleOrderType() == 1);
    setM_AuthorOrderType(data.hasValue(QStringLiteral("AuthorOrderType")) && data.AuthorOrderType() == 1);
    setM_PurchaseOrderType(data.hasValue(QStringLiteral("OrderDateOrderType")) && data.OrderDateOrderType() == 1);
    setM_ExpiredOrderType(data.hasValue(QStringLiteral("ExpiredDateOrderType")) && data.ExpiredDateOrderType() == 1);
}

void PurchaseListViewController::setM_ContentsType(int value)
{
    m_ContentsType = value;
    CoreMyPurchaseFilterData &data = dataManager().getMyPurchaseFilterData();
    data.setContentType(value);
    dataManager().saveMyPurchaseFilterData();
    // Value 2 shows entry 2, "PDF". Value 0 and anything out of range show the general caption
    // instead of a menu entry.
    contentsTypeButton->setText(value > 0 && value < 4 ? filterTextList.value(value)
                                                       : Localized::string(QStringLiteral("typecontent")));
}

void PurchaseListViewController::setM_DownloadStatus(int value)
{
    m_DownloadStatus = value;
    CoreMyPurchaseFilterData &data = dataManager().getMyPurchaseFilterData();
    data.setDownloadType(value);
    dataManager().saveMyPurchaseFilterData();
    // The download entries start at 4, so value 1 reads entry 5.
    downloadStatusButton->setText(value > 0 && value < 3 ? filterTextList.value(value + 4)
                                                         : Localized::string(QStringLiteral("typedownload")));
}

void PurchaseListViewController::setM_PurchaseType(int value)
{
    m_PurchaseType = value;
    CoreMyPurchaseFilterData &data = dataManager().getMyPurchaseFilterData();
    data.setPurchaseType(value);
    dataManager().saveMyPurchaseFilterData();
    // The purchase entries start at 7, so value 2 reads entry 9, the last one.
    purchaseTypeButton->setText(value > 0 && value < 3 ? filterTextList.value(value + 7)
                                                       : Localized::string(QStringLiteral("purchasetype")));
}

void PurchaseListViewController::setArrowImage(int index, bool inverse)
{
    // value() gives a null pointer for an index outside 0-3, which the check below turns into a
    // no-op.
    OrvelButton *button = QList<OrvelButton *>{arrowButton1, arrowButton2, arrowButton3, arrowButton4}.value(index);
    if (!button)
        return;
    button->setNormalImageName(inverse ? QStringLiteral("contents_icon_menuarrow_inverse")
                                         : QStringLiteral("contents_icon_menuarrow"));
    button->setPressedImageName(inverse ? QStringLiteral("contents_icon_menuarrow_inverse_select")
                                          : QStringLiteral("contents_icon_menuarrow_select"));
    button->setFocus();
}

// The four order setters change only the direction and its arrow. Sorting and saving are left to
// PurchaseListSort, which must run afterwards for the list to follow.
void PurchaseListViewController::setM_TitleOrderType(bool ascending)
{
    m_TitleOrderType = ascending;
    setArrowImage(0, ascending);
}

void PurchaseListViewController::setM_AuthorOrderType(bool ascending)
{
    m_AuthorOrderType = ascending;
    setArrowImage(1, ascending);
}

void PurchaseListViewController::setM_PurchaseOrderType(bool ascending)
{
    m_PurchaseOrderType = ascending;
    setArrowImage(2, ascending);
}

void PurchaseListViewController::setM_ExpiredOrderType(bool ascending)
{
    m_ExpiredOrderType = ascending;
    setArrowImage(3, ascending);
}

// Tests one menu entry by itself: the other two filters are passed as 0, whatever is chosen in
// them now.
bool PurchaseListViewController::sortMenuSelected(int menu, int index, const CorePurchaseInfo &info) const
{
    const bool installed = PurchaseListOrder::isInstalled(info);
    switch (menu) {
    case 0: return PurchaseListOrder::passesPurchaseFilter(info, installed, index, 0, 0);
    case 1: return PurchaseListOrder::passesPurchaseFilter(info, installed, 0, index, 0);
    case 2: return PurchaseListOrder::passesPurchaseFilter(info, installed, 0, 0, index);
    default: return false;
    }
}

// Applies the three current choices together and changes no state; getFilteringArray also records
// the outcome.
CorePurchaseInfoList PurchaseListViewController::filtered(const CorePurchaseInfoList &list) const
{
    auto passes = [this](const CorePurchaseInfo &info) {
        return PurchaseListOrder::passesPurchaseFilter(info, PurchaseListOrder::isInstalled(info), m_ContentsType,
                                                       m_DownloadStatus, m_PurchaseType);
    };
    return PurchaseListOrder::keepPassing(list, passes);
}

CorePurchaseInfoList PurchaseListViewController::getFilteringArray()
{
    const CorePurchaseInfoList result = filtered(purchaseList);
    // Filtering can only drop items, so equal sizes mean nothing was dropped. isFilter therefore
    // tells whether the list got shorter, not whether a filter is chosen: with 12 purchases, all
    // EPUB, choosing EPUB leaves it false.
    if (result.size() == purchaseList.size()) {
        isFilter = false;
        prevPurchaseList.clear();
    } else {
        isFilter = true;
        prevPurchaseList = result;
    }
    return result;
}

// Shows `count` entries of filterTextList from `first` on. Indexes in the menu are relative to
// that slice: with first 4 and count 3, menu index 1 is list entry 5. The same relative index is
// what `current` expects and what the filter setters store.
void PurchaseListViewController::openMenu(TarnoGhostButton *owner, int first, int count, int current)
{
    // A menu still open is dropped first, so the screen tracks one menu at a time.
    if (m_menuController)
        m_menuController->deleteLater();
    m_menuController = TarnoMenuController::initWithNibName(QStringLiteral("TarnoMenuController"), this, owner, false);
    if (!m_menuController)
        return;
    m_menuController->setDelegate(this);
    for (int i = 0; i < count; ++i)
        m_menuController->addMenuItem(filterTextList.value(first + i));
    m_menuController->selectItemAtIndex(current);
}

void PurchaseListViewController::showContentsTypePopupMenu()
{
    openMenu(contentsTypeButton, 0, 4, m_ContentsType);
}

void PurchaseListViewController::showDownloadStatusPopupMenu()
{
    openMenu(downloadStatusButton, 4, 3, m_DownloadStatus);
}

void PurchaseListViewController::showPurchaseTypePopupMenu()
{
    openMenu(purchaseTypeButton, 7, 3, m_PurchaseType);
}

void PurchaseListViewController::menuItem(TarnoMenuItem *item, int index, TarnoMenuController *sender)
{
    QWidget *owner = sender ? sender->menuOwner() : nullptr;
    // This caption is provisional: for the three filter buttons the setter below writes it again,
    // so entry 0 ends up as the general caption.
    if (auto *button = qobject_cast<QAbstractButton *>(owner); button && item)
        button->setText(item->itemTitle());
    // The button that opened the menu is the only sign of which filter the index belongs to.
    if (owner == contentsTypeButton)
        setM_ContentsType(index);
    else if (owner == downloadStatusButton)
        setM_DownloadStatus(index);
    else if (owner == purchaseTypeButton)
        setM_PurchaseType(index);
    dataManager().saveMyPurchaseFilterData();
    // Starts again from the full purchaseList, so a wider choice brings back items that the
    // previous one had left out.
    currentPurchaseList = getFilteringArray();
    sortCurrentBookList();
    if (m_menuController)
        m_menuController->deleteLater();
    // Cleared at once because deleteLater() only deletes the menu later, from the event loop.
    m_menuController = nullptr;
    reloadTable();
    tableView->scrollToTop();
}

void PurchaseListViewController::tarnoMenuControllerShouldRemove(TarnoMenuController *sender)
{
    if (sender)
        sender->deleteLater();
    m_menuController = nullptr;
}

// ---- Search

void PurchaseListViewController::setIsSearch(bool on)
{
    isSearch = on;
    if (on) {
        m_searchDepth = 0;
        searchNFilterView->hide();
        searchView->show();
        searchTextField->setFocus();
    } else {
        searchNFilterView->show();
        searchView->hide();
        searchTextField->clear();
    }
}

void PurchaseListViewController::searchViewCall()
{
    setIsSearch(true);
}

void PurchaseListViewController::searchViewClose()
{
    // A pass still running belongs to the closed bar: its result is dropped.
    ++(*m_latestSearch);
    setIsSearch(false);
    closeDetailView(-1);
    didCancelSearch = true;
    closeLoadingIndicator();
    showBasicBookList();
}

void PurchaseListViewController::showBasicBookList()
{
    currentPurchaseList = purchaseList;
    // Emptied so that the next search takes a fresh base. If a filter is active, getFilteringArray
    // fills it again with the filtered list.
    prevPurchaseList.clear();
    if (isFilter)
        currentPurchaseList = getFilteringArray();
    sortCurrentBookList();
    reloadTable();
}

QString PurchaseListViewController::searchText() const
{
    // Text made of spaces alone comes out empty, which both search paths treat as no search.
    return searchTextField->text().trimmed().toLower();
}

// Every pass starts from the list as it was before searching, not from the last hits. After typing
// "ab" and deleting the "b", the search for "a" must again see items that "ab" had ruled out. The
// first pass saves that list in prevPurchaseList and later passes restore it.
void PurchaseListViewController::setSearchBase()
{
    if (!prevPurchaseList.isEmpty())
        currentPurchaseList = prevPurchaseList;
    else
        prevPurchaseList = currentPurchaseList;
}

void PurchaseListViewController::search()
{
    if (searchText().isEmpty())
        return;
    showLoadingIndicator();
    setSearchBase();
    startSearchPass(false);
}

void PurchaseListViewController::controlTextDidChange()
{
    ++m_searchDepth;
    if (searchText().isEmpty()) {
        // A pass still running for the earlier text would otherwise put its hits over the full
        // list shown here.
        ++(*m_latestSearch);
        closeLoadingIndicator();
        showBasicBookList();
        return;
    }
    // Typing starts searching anew; left set by searchViewClose, the flag would make the pass
    // discard its hits.
    didCancelSearch = false;
    showLoadingIndicator();
    setSearchBase();
    startSearchPass(true);
}

// Matches in the background in three steps: copy the texts here, test the copies in the worker,
// then build the list from the hit positions back on the main side. The worker sees only copied
// strings, so records may change meanwhile.
void PurchaseListViewController::startSearchPass(bool live)
{
    // Each pass takes a new number, which makes every earlier pass out of date.
    const int pass = ++(*m_latestSearch);
    // Hits come back as positions, so this list must stay in step with `entries`: entry 5
    // describes item 5. A newer pass replaces it, and the number check below keeps old positions
    // from being applied to it.
    m_searchBase = currentPurchaseList;
    std::vector<SearchEntry> entries;
    entries.reserve(size_t(m_searchBase.size()));
    for (const std::shared_ptr<CorePurchaseInfo> &item : m_searchBase) {
        SearchEntry entry;
        entry.texts = loweredTexts(*item);
        entry.group = item->isGroupRoot();
        if (entry.group) {
            for (const std::shared_ptr<CorePurchaseInfo> &volume : item->setEbookList)
                entry.volumes.push_back(loweredTexts(*volume));
        }
        entries.push_back(std::move(entry));
    }
    const QString needle = searchText();
    // The worker shares ownership of the counter, so it can go on reading it after the screen is
    // gone.
    std::shared_ptr<std::atomic<int>> latest = m_latestSearch;
    QPointer<PurchaseListViewController> self(this);
    Dispatch::global([self, latest, pass, live, needle, entries = std::move(entries)] {
        QList<int> hits;
        for (size_t i = 0; i < entries.size(); ++i) {
            // Checked before each item, so an overtaken pass stops early instead of finishing a
            // long list.
            if (latest->load() != pass)
                return;
            if (matches(entries[i], needle, live))
                hits.append(int(i));
        }
        Dispatch::main([self, pass, live, hits] {
            // The screen may have been destroyed while the worker ran.
            if (!self)
                return;
            PurchaseListViewController &screen = *self;
            // A newer pass may have started after the worker's last check but before this block
            // ran. The loading indicator is left on here, as it may belong to that newer pass.
            if (screen.m_latestSearch->load() != pass)
                return;
            if (live && screen.didCancelSearch) {
                screen.closeLoadingIndicator();
                return;
            }
            CorePurchaseInfoList result;
            for (int index : hits)
                result.append(screen.m_searchBase.value(index));
            screen.currentPurchaseList = result;
            screen.sortCurrentBookList();
            screen.reloadTable();
            screen.tableView->scrollToTop();
            screen.closeLoadingIndicator();
            // Only a submitted search reports that nothing was found; while typing, the list just
            // goes empty.
            if (!live && result.isEmpty() && screen.isSearch)
                screen.showSearchEmptyAlert();
        });
    });
}

void PurchaseListViewController::showSearchEmptyAlert()
{
    currentAlert = 2;
    blockBackground(true);
    // Returns once searchEmptyAlertClose calls done(); until then currentAlert stays 2 and the
    // background blocked.
    ModalService::shared().runModal(*searchEmptyWindow);
    searchEmptyWindow->hide();
    currentAlert = 0;
    blockBackground(false);
}

void PurchaseListViewController::searchEmptyAlertClose()
{
    searchTextField->setFocus();
    searchEmptyWindow->done(QDialog::Accepted);
}
