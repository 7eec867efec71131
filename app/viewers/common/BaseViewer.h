#pragma once

#include "BaseKeyboardView.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;

// The base of the three viewers. The main window creates a viewer, sets its
// uniqueId, lays view() over its whole content, calls readyToStart once,
// then forwards every key-down with keyDown while the viewer is open, and
// calls readyToCloseViewer when the window is about to close.
//
// The viewer owns its root view until the host places it; it deletes the
// view when it goes, unless the view has gone first.
//
// Closing contract, run by readyToCloseViewer: save the reading state
// (saveReadingState), release the page loader's book, and then either ask
// whether the book was read to the end (askFinishedReading, which calls
// finishClosing after the answer) or finish closing at once. finishClosing
// closes the reading surface, removes the viewer's observers and posts
// "ShowMyLibrary" when the book was opened from the library (viewType 0)
// or "CloseViewer" otherwise, with no object and no user info. The host
// then releases the viewer.
class BaseViewer : public QObject {
    Q_OBJECT

public:
    // nibName names the viewer's interface, which is built in code; the base
    // keeps nothing of the book, each viewer keeps its own record.
    explicit BaseViewer(const QString &nibName = QString(), QObject *parent = nullptr);
    ~BaseViewer() override;

    QString nibName() const { return m_nibName; }
    BaseKeyboardView *view() const { return m_view; }

    // The uniqueId of the open book; the host compares it with a later open
    // request to leave the book that is already open alone.
    QString uniqueId;

    // Builds the reading surface for the book.
    virtual void doStart();
    // Called by the host once the view is in place; viewers call doStart.
    virtual void readyToStart();
    // The key names "ESC", "SPACE", "LEFTARROW" and "RIGHTARROW".
    virtual void keyEvent(const QString &keyName);
    // A key forwarded by the host; the base leaves it to the host (ignored).
    virtual void keyDown(QKeyEvent *event);
    // Runs the closing contract above.
    virtual void readyToCloseViewer();
    // For a viewer the host drops without the closing contract (another book
    // replaces it, a tab switch, a library rebuild): saves the reading state
    // (step 1), releases the page loader's book and closes the reading
    // surface, without the end-of-book question and without posting a close
    // notification.
    void closeQuietly();

protected:
    // Step 1: writes the position and percentage into the book record and
    // saves the record and the reading settings (and, for a store book while
    // position synchronisation is on, sends the position to the store).
    virtual void saveReadingState();
    // Step 3's condition: the reader stopped on the last page.
    virtual bool stoppedOnLastPage() const;
    // Step 3: asks whether the book was read to the end; the answer's
    // handler calls finishClosing. The base asks nothing and closes.
    virtual void askFinishedReading();
    // The list screen the book was opened from: 0 the library, 1 the
    // purchase list, 2 the book club.
    virtual int viewType() const;
    // Closes what the viewer reads with before it posts (the EPUB viewer's
    // engine view).
    virtual void closeReadingSurface();
    // Removes every notification observation of the viewer.
    virtual void removeAllNotification();

    // Step 4.
    void finishClosing();

private:
    QString m_nibName;
    QPointer<BaseKeyboardView> m_view;
};
