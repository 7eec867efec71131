#pragma once

#include <QString>

#include <functional>

class CoreBookInfo;

// Opens an installed book: the library's grid, list and rows and the
// download rows all come here, so a book opens the same way from anywhere.
//
// A store book first asks the store where the reader last stopped (a query
// that changes nothing there); when position synchronisation is on and the
// store's position differs from the book's own, the reader chooses which to
// keep. A book never opened before is then marked opened and saved, and the
// viewer is asked for with "ShowEPUBViewer", "ShowPDFViewer" or
// "ShowComicViewer", the book record as object.
//
// GUI thread only; blocks while the store answers and while the question
// is up.
class BookOpener {
public:
    // Opens the installed book with this uniqueId; nothing happens when no
    // such book is installed.
    static void openBook(const QString &uniqueId);

    // The reader's answer to the click, from the moment an opening starts
    // until the viewer is in place with its own loading display: a busy
    // pointer, and whatever the window adds through this handler (true at
    // the start, false at the end). The store's position query and the
    // viewer's own set-up run on this thread in between, so the handler
    // paints what it shows at once. Both give way while the reader is asked
    // which position to keep.
    using Feedback = std::function<void(bool opening)>;
    static void setFeedback(Feedback feedback);

    // Names of the notifications that open a viewer.
    static inline const QString ShowEPUBViewer = QStringLiteral("ShowEPUBViewer");
    static inline const QString ShowPDFViewer = QStringLiteral("ShowPDFViewer");
    static inline const QString ShowComicViewer = QStringLiteral("ShowComicViewer");
    // The viewer notification for the book's kind; empty for none.
    static QString viewerNotification(const CoreBookInfo &book);

private:
    // Whether the store's position differs from the book's own.
    static bool positionsDiffer(const CoreBookInfo &book);
    // Takes the store's position into the record (memory only: the viewer
    // saves it when it closes).
    static void takeStorePosition(CoreBookInfo &book);
    // The reverse, before the store is asked.
    static void takeOwnPositionAsStores(CoreBookInfo &book);
};
