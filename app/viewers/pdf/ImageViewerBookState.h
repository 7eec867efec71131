#pragma once

#include "ImageViewerAlert.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class CoreBookAnnotation;
class CoreBookConfig;
class CoreBookInfo;

// The part of the PDF and comic viewers that looks after the book rather
// than the pages: the reading settings record, the page bookmarks and their
// store synchronisation, the eight alerts and their answers, the offer of a
// series' next volume and the saves made on closing. The viewer keeps the
// page state and hands it in; the differences between the viewers are the
// settings key ("PDF" or "CPUB") and the hooks.
class ImageViewerBookState : public QObject {
    Q_OBJECT

public:
    // In the order keys reach them and `closeAllAlerts` closes them.
    enum AlertKind {
        AllReadAlert,
        EmptyPageAlert,
        FirstPageAlert,
        LastPageNextBookAlert,
        LoadAlert,
        SelectionDeleteAlert,
        DeleteAllAlert,
        DeleteBookmarkAlert,
        AlertCount
    };

    // What the viewer keeps about the pages when it saves.
    struct PageState {
        int currentPage = 0;
        int pageCount = 0;
        int scaleFactor = 0;
        int pageMode = 2;
        int pageDirection = 0;
        int selectedThemeIdx = 1;
        int selectedFirstPageTwoPage = 0;
    };

    // Where the comic viewer differs from the PDF viewer.
    struct Options {
        // The global settings switch of comic books decides, not the PDF one.
        bool comicGlobalSwitch = false;
        // `closeAllAlerts` leaves the delete-bookmark question open.
        bool closeAllKeepsDeleteBookmark = false;
        // A yes to the read-to-the-end question sends the whole book state
        // to the store and saves on its reply.
        bool finishThroughBookSync = false;
        // The closing save writes tempLastReadPercent as well.
        bool writesTempPercent = false;
    };

    ImageViewerBookState(const std::shared_ptr<CoreBookInfo> &book, const QString &globalConfigKey,
                         QObject *parent = nullptr);
    ImageViewerBookState(const std::shared_ptr<CoreBookInfo> &book, const QString &globalConfigKey,
                         const Options &options, QObject *parent = nullptr);
    ~ImageViewerBookState() override;

    std::shared_ptr<CoreBookInfo> bookInfo() const { return m_book; }
    std::shared_ptr<CoreBookConfig> config() const { return m_config; }
    // The reader imported the book: nothing of it goes to the store.
    bool isUserBook() const;

    // Hooks set by the viewer.
    // The viewer's page state, read at every save.
    std::function<PageState()> pageState;
    // Takes the viewer apart before it posts its closing notification
    // (saving through `saveBookInfo` and `saveBookConfig`).
    std::function<void()> closeViewer;
    // The bookmark list's deletions after a yes: delete all, the ticked
    // rows, the row whose delete button was pressed.
    std::function<void(AlertKind)> deleteConfirmed;

    // ---- Bookmarks
    QList<std::shared_ptr<CoreBookAnnotation>> scrapListArray() const { return m_scrapList; }
    // Queries the store (unless the book is the reader's own) and reloads.
    void syncScrapList();
    bool hasBookmark(int page) const;
    // Saves a page bookmark and tells the store ("C"); false without pages.
    bool addBookmark(int page, int pageCount);
    // Deletes the first bookmark of the page and tells the store ("D");
    // false when there is none.
    bool removeBookmark(int page);
    // Deletes the records the bookmark list removed and reloads.
    void deleteBookmarks(const QList<std::shared_ptr<CoreBookAnnotation>> &removed);

    // ---- Saving
    // Writes the position, percentage and dates into the record and saves
    // it, sending the position to the store when that is on. Nothing at all
    // without pages.
    void saveBookInfo();
    void saveBookConfig();
    // Set by a yes to the read-to-the-end question, so that the closing
    // save keeps the book finished.
    bool keepFinished = false;

    // ---- Alerts
    ImageViewerAlert *alert(AlertKind kind) const { return m_alerts[kind].get(); }
    void showAlert(AlertKind kind, QWidget *onView, const QString &loadMessage = QString());
    void closeAlert(AlertKind kind);
    int closeAllAlerts();
    // The first open alert in key order, null when none.
    ImageViewerAlert *firstOpenAlert() const;

    void alertYesButtonReturn();
    void alertOtherReturn();
    void alertConfirmReturn();

    // ---- Next volume
    // The next volume of the book's series in the data manager's sets; null
    // when there is none.
    std::shared_ptr<CoreBookInfo> findNextVolume() const;
    std::shared_ptr<CoreBookInfo> nextBookInfo() const { return m_nextBookInfo; }
    // Finds the next volume and shows the end-of-book alert for it.
    void showEndOfBookAlert(QWidget *onView);

    // "CloseViewer" when the viewer was opened from the purchase list or the
    // book club, else "ShowMyLibrary".
    static QString closingNotification();

private:
    void answer(AlertKind kind, ImageViewerAlert::Answer answer);
    void takeSettingsIntoConfig();
    void closeAndPost(const QString &name, const std::shared_ptr<CoreBookInfo> &object = nullptr);
    void reloadScrapList();
    // Sends the whole book state to the store ("U") and saves the book and
    // its settings on the reply.
    void syncBookThenSave();

    Options m_options;
    std::shared_ptr<CoreBookInfo> m_book;
    std::shared_ptr<CoreBookConfig> m_config;
    QList<std::shared_ptr<CoreBookAnnotation>> m_scrapList;
    std::shared_ptr<CoreBookInfo> m_nextBookInfo;
    std::array<std::unique_ptr<ImageViewerAlert>, AlertCount> m_alerts;
};
