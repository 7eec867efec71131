/*
 * Opens a library book by settling its reading position, recording its first opening and posting
 * the notification for its viewer. For books other than imported files, the temp fields hold the
 * store's position: they are filled from the book, offered to the synchronisation and then
 * compared. A difference may lead to a question, and "yes" copies the temp fields back. This all
 * comes before the notification, so the viewer is handed a book whose position is settled.
 */
#include "BookOpener.h"

#include "AlertService.h"
#include "CoreBookInfo.h"
#include "CoreDataManager.h"
#include "Localized.h"
#include "NotificationCenter.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// Imported files belong to no store account and are never synchronised.
constexpr int OwnFileSaleType = 4;

// Created on first use, so a handler can be set however early in the run.
BookOpener::Feedback &feedbackHandler()
{
    static BookOpener::Feedback handler;
    return handler;
}

// Shown from its creation to its end, except while paused.
class OpeningFeedback {
public:
    OpeningFeedback() { show(true); }
    ~OpeningFeedback() { show(false); }
    OpeningFeedback(const OpeningFeedback &) = delete;
    OpeningFeedback &operator=(const OpeningFeedback &) = delete;

    void pause() { show(false); }
    void resume() { show(true); }

private:
    void show(bool on)
    {
        // Override cursors form a stack in Qt, so each set needs exactly one restore. With a
        // question asked, the calls run on, off, on, off: two sets and two restores. Repeated
        // calls change nothing.
        if (on == m_shown)
            return;
        m_shown = on;
        // Cursors need a GUI application; without one, only the handler is told.
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            if (on)
                QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            else
                QGuiApplication::restoreOverrideCursor();
        }
        // Calls a copy, so a handler that replaces itself through setFeedback() isn't destroyed
        // while running.
        if (const BookOpener::Feedback handler = feedbackHandler())
            handler(on);
    }

    bool m_shown = false;
};

} // namespace

void BookOpener::setFeedback(Feedback feedback)
{
    feedbackHandler() = std::move(feedback);
}

void BookOpener::openBook(const QString &uniqueId)
{
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    const std::shared_ptr<CoreBookInfo> book = manager.m_BookList().value(uniqueId);
    if (!book)
        return;
    OpeningFeedback feedback;

    if (book->saleType != OwnFileSaleType) {
        // The store's position starts out as the book's own: a store that
        // holds none for the book leaves it so, and nothing differs.
        takeOwnPositionAsStores(*book);
        // Asked whatever the setting, so that the record learns the
        // store's sequence numbers.
        const bool answered = manager.SyncBookLastReadInfo(book, QStringLiteral("S"));
        if (answered && manager.m_AppInfo()->isSyncLastReadInfo && positionsDiffer(*book)) {
            AlertRequest question;
            question.messageText = Localized::string(QStringLiteral("SyncPositionDiffMove"));
            question.buttons = {Localized::string(QStringLiteral("no")), Localized::string(QStringLiteral("yes"))};
            // The question waits for the reader, so the busy sign is taken away until it is
            // answered.
            feedback.pause();
            const int answer = AlertService::shared().runModal(question);
            feedback.resume();
            // Buttons count from FirstButtonReturn in list order, which makes "yes" the second.
            // Any other answer keeps the book's own position.
            if (answer == AlertService::FirstButtonReturn + 1)
                takeStorePosition(*book);
        }
    }

    // Later openings skip this, so a finishRead value beyond NeverOpened is not reset to Opened.
    if (book->finishRead == CoreBookInfo::NeverOpened) {
        book->finishRead = CoreBookInfo::Opened;
        manager.SaveBookInfo(book);
    }

    const QString name = viewerNotification(*book);
    if (!name.isEmpty())
        NotificationCenter::defaultCenter().postNotificationName(name, book);
}

// Page-based books compare the index alone. With index 3 on both sides but different CFIs, an EPUB
// differs and a PDF does not; kinds not tested here never raise the question.
bool BookOpener::positionsDiffer(const CoreBookInfo &book)
{
    if (book.isComic() || book.isPDF())
        return book.tempLastReadFileIndex != book.lastReadFileIndex;
    if (book.isEpub())
        return book.tempLastReadFileIndex != book.lastReadFileIndex || book.tempLastReadCFI != book.lastReadCFI;
    return false;
}

void BookOpener::takeOwnPositionAsStores(CoreBookInfo &book)
{
    book.tempLastReadPercent = book.lastReadPercent;
    book.tempLastReadFileIndex = book.lastReadFileIndex;
    book.tempLastReadCFI = book.lastReadCFI;
    book.tempLastReadXPath = book.lastReadXPath;
    book.tempLastReadOffset = book.lastReadOffset;
    book.tempLastReadPosType = book.lastReadPosType;
}

// The fields copied depend on the kind: comics and PDFs take percent and index, while an EPUB also
// takes its place within the file.
void BookOpener::takeStorePosition(CoreBookInfo &book)
{
    if (book.isComic() || book.isPDF()) {
        book.lastReadPercent = book.tempLastReadPercent;
        book.lastReadFileIndex = book.tempLastReadFileIndex;
    } else if (book.isEpub()) {
        book.lastReadPercent = book.tempLastReadPercent;
        book.lastReadCFI = book.tempLastReadCFI;
        book.lastReadXPath = book.tempLastReadXPath;
        book.lastReadOffset = book.tempLastReadOffset;
        book.lastReadPosType = book.tempLastReadPosType;
        book.lastReadFileIndex = book.tempLastReadFileIndex;
    }
}

QString BookOpener::viewerNotification(const CoreBookInfo &book)
{
    // A zip shares the comic viewer. A kind matching no test gives an empty name, and openBook()
    // then posts nothing.
    if (book.isComic() || book.isZip())
        return ShowComicViewer;
    if (book.isPDF())
        return ShowPDFViewer;
    if (book.isEpub())
        return ShowEPUBViewer;
    return QString();
}
