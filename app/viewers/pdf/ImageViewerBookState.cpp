/*
 * Keeps a viewer's book record, settings record and bookmark list in step with CoreDataManager,
 * and turns alert answers into saves and notifications. The constructor loads the settings; later
 * saves read the page state afresh through the pageState hook and copy it into the shared records.
 * Bookmark changes go to local storage first, then to the store unless the book is a user book,
 * and end by reloading the list. Open alerts sit in an array indexed by kind, and the answer
 * handlers look at which slots are filled. The paths that leave the viewer save first, then call
 * closeViewer and post a notification last.
 */
#include "ImageViewerBookState.h"

#include "BookOpener.h"
#include "CoreBookAnnotation.h"
#include "CoreBookConfig.h"
#include "CoreBookInfo.h"
#include "CoreDataManager.h"
#include "CoreDefaultInfo.h"
#include "Localized.h"
#include "NotificationCenter.h"
#include "Utilities.h"

#include <QDateTime>

#include <cmath>

namespace {

const QString DateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString UserStore = QStringLiteral("user");

// The keys used here are ASCII literals, so the Latin-1 conversion loses nothing.
QString text(const char *key)
{
    return Localized::string(QString::fromLatin1(key));
}

} // namespace

// Delegates with default Options, so both constructors load the settings in the same way.
ImageViewerBookState::ImageViewerBookState(const std::shared_ptr<CoreBookInfo> &book, const QString &globalConfigKey,
                                           QObject *parent)
    : ImageViewerBookState(book, globalConfigKey, Options(), parent)
{
}

ImageViewerBookState::ImageViewerBookState(const std::shared_ptr<CoreBookInfo> &book, const QString &globalConfigKey,
                                           const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_book(book)
{
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    const auto &appInfo = manager.m_AppInfo();
    // Without app info the global switch counts as off and the book's own settings are used.
    const bool global =
        appInfo && (options.comicGlobalSwitch ? appInfo->isComicApplyGlobalConfig : appInfo->isPdfApplyGlobalConfig);
    // With the switch off and no book the key is empty; takeSettingsIntoConfig fills in the
    // uniqueId later if there is a book by then.
    const QString key = global ? globalConfigKey : (book ? book->uniqueId : QString());
    m_config = manager.LoadBookConfig(key);
    // A fresh record stands in when none was loaded, because takeSettingsIntoConfig and the alert
    // handlers dereference m_config without a test.
    if (!m_config)
        m_config = std::make_shared<CoreBookConfig>();
    // The record goes back under the key it was loaded with, so that the
    // global settings stay global.
    if (m_config->uniqueId.isEmpty())
        m_config->uniqueId = key;
}

ImageViewerBookState::~ImageViewerBookState() = default;

bool ImageViewerBookState::isUserBook() const
{
    // A missing book also gives false, so false alone does not prove that there is a store book;
    // syncScrapList therefore tests m_book as well.
    return m_book && m_book->storeId == UserStore;
}

// ---- Bookmarks

void ImageViewerBookState::reloadScrapList()
{
    // Without a book there is no ebookId to load by, and marks from before must not stay visible.
    if (!m_book) {
        m_scrapList.clear();
        return;
    }
    // A load that returns no value ends as an empty list, so the previous list is replaced either
    // way.
    m_scrapList = CoreDataManager::sharedInstance().LoadScrapList(m_book->ebookId).value_or(QList<std::shared_ptr<CoreBookAnnotation>>{});
}

void ImageViewerBookState::syncScrapList()
{
    // The list goes out as it stands before the reload; the reload then shows whatever local
    // storage holds after the exchange.
    if (m_book && !isUserBook())
        CoreDataManager::sharedInstance().ScrapListSyncToServer(m_book, QStringLiteral("S"), m_scrapList);
    reloadScrapList();
}

bool ImageViewerBookState::hasBookmark(int page) const
{
    for (const auto &record : m_scrapList) {
        // The list can hold annotations of other types, so the page number alone is not enough for
        // a match.
        if (record->annotationType == CoreBookAnnotation::Bookmark && record->fileIndex == page)
            return true;
    }
    return false;
}

// Stores locally, reports the new mark to the store, then resyncs, so that m_scrapList is rebuilt
// from storage instead of being appended to here. Pages count from 1. An existing mark on the page
// is not looked for; hasBookmark answers that.
bool ImageViewerBookState::addBookmark(int page, int pageCount)
{
    // Without pages there is no percentage, and a page outside the book
    // has nothing to mark.
    if (!m_book || pageCount <= 0 || page < 1 || page > pageCount)
        return false;
    CoreBookAnnotation bookmark(m_book->ebookId, CoreBookAnnotation::Bookmark);
    bookmark.fileIndex = page;
    // The fraction is cut off, not rounded: page 3 of 8 is 37.5 and is stored as 37, while the
    // last page gives exactly 100. The 100.0 makes the arithmetic floating point, so the product
    // cannot overflow an int.
    bookmark.pagePercent = int(page * 100.0 / pageCount);
    bookmark.modifiedTime = Utilities::dateStringFromDate(QDateTime::currentDateTime(), DateFormat);
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    // A mark that was not stored is neither shown nor sent to the store.
    if (!manager.SaveScrapItem(bookmark))
        return false;
    if (!isUserBook())
        manager.ScrapItemSyncToServer(m_book, bookmark, QStringLiteral("C"));
    syncScrapList();
    return true;
}

bool ImageViewerBookState::removeBookmark(int page)
{
    for (const auto &record : std::as_const(m_scrapList)) {
        if (record->fileIndex != page)
            continue;
        CoreDataManager &manager = CoreDataManager::sharedInstance();
        // A mark that is still stored stays shown, and the store keeps it.
        if (!manager.DeleteScrapItem(*record))
            return false;
        if (!isUserBook())
            manager.ScrapItemSyncToServer(m_book, *record, QStringLiteral("D"));
        // The reload inside this call replaces the list that the loop is walking, so the function
        // has to return straight afterwards.
        syncScrapList();
        return true;
    }
    return false;
}

// Works through the records one by one; one that cannot be deleted locally is skipped, is not
// reported to the store, and shows up again if the reload still finds it.
void ImageViewerBookState::deleteBookmarks(const QList<std::shared_ptr<CoreBookAnnotation>> &removed)
{
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    for (const auto &record : removed) {
        if (!manager.DeleteScrapItem(*record))
            continue;
        if (!isUserBook())
            manager.ScrapItemSyncToServer(m_book, *record, QStringLiteral("D"));
    }
    // One reload after the loop is enough, and unlike removeBookmark this does not send the "S"
    // query.
    reloadScrapList();
}

// ---- Saving

void ImageViewerBookState::saveBookInfo()
{
    // An unset hook yields a default PageState with pageCount 0, which the test below treats as a
    // book that never loaded.
    const PageState state = pageState ? pageState() : PageState();
    // A book that never loaded has no position to keep: nothing is written
    // and nothing reaches the store.
    if (!m_book || state.pageCount <= 0)
        return;
    // One timestamp serves both dates, so they cannot differ by the time between two clock reads.
    const QDateTime now = QDateTime::currentDateTime();
    m_book->lastReadUpdateDate = now;
    m_book->lastReadDate = now;
    m_book->lastReadFileIndex = state.currentPage;
    m_book->statusCd = QStringLiteral("U");
    // These three values are only put into the settings record here; writing it to storage is left
    // to saveBookConfig, which does not collect them itself. Call this function first if they are
    // to be part of that save.
    if (m_config) {
        m_config->fitMode = state.scaleFactor;
        m_config->pageMode = state.pageMode;
        m_config->pageDirection = state.pageDirection;
    }
    // Cut to a whole number and capped at 100: page 3 of 8 gives 37, and page 12 of 10 would give
    // 120 but is stored as 100. The early return above rules out a division by zero.
    m_book->lastReadPercent = int(std::min(100.0, state.currentPage * 100.0 / state.pageCount));
    if (m_options.writesTempPercent)
        m_book->tempLastReadPercent = m_book->lastReadPercent;
    // A save puts the book back to Opened unless the reader has just confirmed finishing it;
    // without the flag the save made while closing would undo that answer.
    if (!keepFinished)
        m_book->finishRead = CoreBookInfo::Opened;

    CoreDataManager &manager = CoreDataManager::sharedInstance();
    const auto &appInfo = manager.m_AppInfo();
    // Missing app info counts as syncing switched off. In that case, and for user books, the date
    // strings are formatted here from the date fields; otherwise the record is handed to the store
    // sync.
    if (!(appInfo && appInfo->isSyncLastReadInfo) || isUserBook()) {
        m_book->lastUpdateDateStr = Utilities::dateStringFromDate(m_book->lastUpdateDate, DateFormat);
        m_book->lastReadUpdateDateStr = Utilities::dateStringFromDate(m_book->lastReadUpdateDate, DateFormat);
        m_book->lastReadDateStr = Utilities::dateStringFromDate(m_book->lastReadDate, DateFormat);
    } else {
        manager.BookLastReadInfoSyncToServer(m_book, QStringLiteral("U"));
    }
    // The local save comes last in both cases, so it includes what the branches above did to the
    // record.
    manager.SaveBookInfo(m_book);
}

// Copies the pairing and theme choices into the record without saving it. It does not test the
// page count, so with no hook set the PageState defaults go in: theme 1 and pairing 0.
void ImageViewerBookState::takeSettingsIntoConfig()
{
    const PageState state = pageState ? pageState() : PageState();
    if (m_config->uniqueId.isEmpty() && m_book)
        m_config->uniqueId = m_book->uniqueId;
    m_config->firstPageTwoPageMode = state.selectedFirstPageTwoPage;
    m_config->themeIdx = state.selectedThemeIdx;
}

void ImageViewerBookState::saveBookConfig()
{
    // The page count is tested before the record is touched, so a book that never loaded cannot
    // overwrite stored settings with defaults.
    const PageState state = pageState ? pageState() : PageState();
    if (state.pageCount <= 0)
        return;
    takeSettingsIntoConfig();
    CoreDataManager::sharedInstance().SaveBookConfig(*m_config);
}

// ---- Alerts

void ImageViewerBookState::showAlert(AlertKind kind, QWidget *onView, const QString &loadMessage)
{
    // An alert of the same kind that is still open is replaced, so each kind has at most one
    // alert.
    closeAlert(kind);
    bool yes = false, no = false, confirm = false;
    QString message1, message2;
    QString image = QStringLiteral("popup_icon_question");
    switch (kind) {
    case LoadAlert:
        confirm = true;
        message1 = loadMessage;
        image = QStringLiteral("popup_icon_caution");
        break;
    case FirstPageAlert:
        confirm = true;
        message1 = text("FirstPageText");
        image = QStringLiteral("popup_icon_caution");
        break;
    case LastPageNextBookAlert:
        message1 = text("LastPageText");
        // The buttons depend on m_nextBookInfo, which must be up to date before the call;
        // showEndOfBookAlert sees to that. Without a next volume the reader gets a single confirm
        // button.
        if (m_nextBookInfo) {
            yes = no = true;
            message2 = text("ReadNextBookText");
        } else {
            confirm = true;
        }
        break;
    case EmptyPageAlert:
        confirm = true;
        message1 = text("NotExistsPage");
        image = QStringLiteral("popup_icon_caution");
        break;
    case AllReadAlert:
        yes = no = true;
        message1 = text("ReadEndBookMsg1");
        message2 = text("ReadEndBookMsg2");
        break;
    case DeleteBookmarkAlert:
        yes = no = true;
        message1 = text("DeleteBookMark");
        break;
    case DeleteAllAlert:
        yes = no = true;
        message1 = text("AllItemDeleteMessage");
        break;
    case SelectionDeleteAlert:
        yes = no = true;
        message1 = text("SelectionDelteMessage");
        break;
    case AlertCount:
        return;
    }
    // The callback holds a QPointer, which turns null when this object is destroyed, so a late
    // answer is dropped instead of reaching a dead object.
    QPointer<ImageViewerBookState> self(this);
    m_alerts[kind].reset(ImageViewerAlert::make(onView, yes, no, confirm, message1, message2, image,
                                                [self, kind](ImageViewerAlert::Answer a) {
                                                    if (self)
                                                        self->answer(kind, a);
                                                }));
}

// Closing a kind that is not open does nothing. release() empties the slot before close() runs, so
// code that looks at m_alerts from then on already sees the alert as gone.
void ImageViewerBookState::closeAlert(AlertKind kind)
{
    // The alert may be answering right now: its view goes later.
    if (ImageViewerAlert *alert = m_alerts[kind].release()) {
        alert->close();
        delete alert;
    }
}

int ImageViewerBookState::closeAllAlerts()
{
    int closed = 0;
    // The kinds are written out one by one, so a new kind has to be added here to be closed with
    // the rest.
    for (AlertKind kind : {AllReadAlert, EmptyPageAlert, LastPageNextBookAlert, FirstPageAlert, LoadAlert,
                           DeleteAllAlert, SelectionDeleteAlert, DeleteBookmarkAlert}) {
        // The skipped question is not counted, so a result of 0 can still mean that it is open.
        if (kind == DeleteBookmarkAlert && m_options.closeAllKeepsDeleteBookmark)
            continue;
        if (m_alerts[kind]) {
            closeAlert(kind);
            ++closed;
        }
    }
    return closed;
}

ImageViewerAlert *ImageViewerBookState::firstOpenAlert() const
{
    // The array index is the enum value, so the lowest open kind wins: with EmptyPageAlert and
    // LoadAlert both open, EmptyPageAlert is returned. The pointer stays owned by m_alerts and is
    // dead after closeAlert.
    for (const auto &alert : m_alerts) {
        if (alert)
            return alert.get();
    }
    return nullptr;
}

void ImageViewerBookState::answer(AlertKind kind, ImageViewerAlert::Answer a)
{
    // Each answer is handled by the open alert it came from; the ordered
    // handlers below act on every open alert, as the buttons do.
    Q_UNUSED(kind);
    switch (a) {
    case ImageViewerAlert::Yes:
        alertYesButtonReturn();
        break;
    case ImageViewerAlert::Other:
        alertOtherReturn();
        break;
    case ImageViewerAlert::Confirm:
        alertConfirmReturn();
        break;
    }
}

QString ImageViewerBookState::closingNotification()
{
    return CoreDataManager::sharedInstance().getViewType() != 0 ? QStringLiteral("CloseViewer")
                                                                : QStringLiteral("ShowMyLibrary");
}

// Runs the viewer's teardown first, so that its saves are done before anyone reacts to the
// notification. Callers must return right afterwards without touching a member.
void ImageViewerBookState::closeAndPost(const QString &name, const std::shared_ptr<CoreBookInfo> &object)
{
    if (closeViewer)
        closeViewer();
    // Last: the host releases the viewer, and this object with it, inside
    // its handler.
    if (object)
        NotificationCenter::defaultCenter().postNotificationName(name, object);
    else
        NotificationCenter::defaultCenter().postNotificationName(name);
}

// Looks at the open alerts in a fixed order: the read-to-the-end question, then the offer of the
// next volume, then the delete questions. The first two close the viewer and return at once, so
// whatever else is open is not handled.
void ImageViewerBookState::alertYesButtonReturn()
{
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    if (m_alerts[AllReadAlert]) {
        closeAlert(AllReadAlert);
        m_book->finishRead = CoreBookInfo::ReadToEnd;
        m_book->finishReadDate = QDateTime::currentDateTime();
        // Must be set before closeAndPost, because a saveBookInfo made while closing would
        // otherwise reset finishRead to Opened.
        keepFinished = true;
        takeSettingsIntoConfig();
        // A user book takes the local path whatever the option says. For a store book the option
        // decides between sending the whole book state and sending just the reading position
        // before the two local saves.
        if (m_options.finishThroughBookSync && !isUserBook()) {
            syncBookThenSave();
        } else {
            if (!isUserBook())
                manager.BookLastReadInfoSyncToServer(m_book, QStringLiteral("U"));
            manager.SaveBookConfig(*m_config);
            manager.SaveBookInfo(m_book);
        }
        closeAndPost(closingNotification());
        return;
    }
    if (m_alerts[LastPageNextBookAlert] && m_nextBookInfo) {
        closeAlert(LastPageNextBookAlert);
        const std::shared_ptr<CoreBookInfo> next = m_nextBookInfo;
        bool synced = false;
        std::shared_ptr<CoreBookInfo> opened;
        // Both handlers write to locals captured by reference, and synced is read right after the
        // call, so this step relies on the answer arriving before the call returns. A reply
        // without a record falls back to the known next volume, so opened is set whenever synced
        // is true.
        manager.SyncBookInfo(
            next, QStringLiteral("S"),
            [&](const std::shared_ptr<CoreBookInfo> &reply) {
                synced = true;
                opened = reply ? reply : next;
            },
            [&](const auto &) { synced = false; });
        // Going on to the next volume does not mark this one as finished; that needs a yes to the
        // read-to-the-end question.
        m_book->finishRead = CoreBookInfo::Opened;
        takeSettingsIntoConfig();
        manager.SaveBookConfig(*m_config);
        manager.SaveBookInfo(m_book);
        if (synced) {
            // The next volume opens in the viewer of its own kind.
            const QString name = BookOpener::viewerNotification(*opened);
            // An empty name means that no viewer notification exists for the volume; the ordinary
            // closing notification is then posted without a book.
            closeAndPost(name.isEmpty() ? closingNotification() : name, name.isEmpty() ? nullptr : opened);
        } else {
            closeAndPost(closingNotification());
        }
        return;
    }
    for (AlertKind kind : {DeleteAllAlert, SelectionDeleteAlert, DeleteBookmarkAlert}) {
        if (m_alerts[kind]) {
            // The alert is closed before the hook runs, so the hook finds its slot empty and may
            // show another alert of the same kind.
            closeAlert(kind);
            if (deleteConfirmed)
                deleteConfirmed(kind);
        }
    }
}

void ImageViewerBookState::syncBookThenSave()
{
    // The store answers before the call returns; its reply saves.
    auto config = m_config;
    // The handler keeps its own shared pointers instead of using this object, so the two records
    // stay alive for as long as it needs them.
    auto book = m_book;
    // The saves happen in the reply handler and nowhere else in this function, so without a reply
    // nothing is written here.
    CoreDataManager::sharedInstance().BookInfoSyncToServer(
        m_book, QStringLiteral("U"),
        [config, book](const auto &) {
            CoreDataManager::sharedInstance().SaveBookConfig(*config);
            CoreDataManager::sharedInstance().SaveBookInfo(book);
        },
        nullptr);
}

// For the read-to-the-end question this is the no: the finished state and its date are cleared,
// the records are saved and the viewer still closes. For the other kinds it just closes what is
// open.
void ImageViewerBookState::alertOtherReturn()
{
    if (m_alerts[AllReadAlert]) {
        closeAlert(AllReadAlert);
        takeSettingsIntoConfig();
        m_book->finishRead = CoreBookInfo::Opened;
        m_book->finishReadDate = QDateTime();
        CoreDataManager &manager = CoreDataManager::sharedInstance();
        // The store path here does not depend on finishThroughBookSync, unlike the yes answer.
        if (isUserBook()) {
            manager.SaveBookConfig(*m_config);
            manager.SaveBookInfo(m_book);
        } else {
            syncBookThenSave();
        }
        closeAndPost(closingNotification());
        return;
    }
    for (AlertKind kind : {EmptyPageAlert, LastPageNextBookAlert, FirstPageAlert, LoadAlert, DeleteAllAlert,
                           SelectionDeleteAlert, DeleteBookmarkAlert})
        closeAlert(kind);
}

void ImageViewerBookState::alertConfirmReturn()
{
    // These are the kinds that showAlert can give a confirm button; the yes-or-no questions stay
    // open.
    for (AlertKind kind : {EmptyPageAlert, FirstPageAlert, LastPageNextBookAlert, LoadAlert})
        closeAlert(kind);
}

// ---- Next volume

std::shared_ptr<CoreBookInfo> ImageViewerBookState::findNextVolume() const
{
    // A serial number below 1 or an empty parent code means that the book has no place in a
    // series.
    if (!m_book || m_book->serialNumber < 1 || m_book->parentCode.isEmpty())
        return nullptr;
    const auto &sets = CoreDataManager::sharedInstance().m_BookList();
    const auto set = sets.value(m_book->parentCode);
    if (!set)
        return nullptr;
    std::shared_ptr<CoreBookInfo> next;
    for (const auto &volume : set->setEbookList) {
        // Only installed volumes can be opened.
        auto book = std::dynamic_pointer_cast<CoreBookInfo>(volume);
        // Only the direct successor counts: from volume 3 the search is for 4, and if that is
        // absent the result is null even when 5 is there. The loop runs to the end, so the last
        // match wins.
        if (book && book->seriesCode == m_book->seriesCode && book->serialNumber == m_book->serialNumber + 1)
            next = book;
    }
    return next;
}

void ImageViewerBookState::showEndOfBookAlert(QWidget *onView)
{
    // The search has to come before showAlert, which picks its text and buttons from
    // m_nextBookInfo; the yes handler later opens the same record.
    m_nextBookInfo = findNextVolume();
    showAlert(LastPageNextBookAlert, onView);
}
