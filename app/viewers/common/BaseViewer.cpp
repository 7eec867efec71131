/*
 * Gives viewers their root view and a fixed closing sequence, with hooks that do nothing or answer
 * a default until a subclass overrides them. Both ways of closing save first, then unload the
 * shared page loader; only finishClosing posts a notification.
 */
#include "BaseViewer.h"

#include "BaseKeyboardView.h"
#include "ContentsDataLoader.h"
#include "NotificationCenter.h"

#include <QKeyEvent>

BaseViewer::BaseViewer(const QString &nibName, QObject *parent)
    : QObject(parent)
    , m_nibName(nibName)
    , m_view(new BaseKeyboardView)
{
    m_view->setObjectName(nibName);
}

BaseViewer::~BaseViewer()
{
    // The QPointer is null if a parent widget has already deleted the view, and deleting null does
    // nothing.
    delete m_view.data();
}

void BaseViewer::doStart() {}

void BaseViewer::readyToStart() {}

void BaseViewer::keyEvent(const QString &) {}

void BaseViewer::keyDown(QKeyEvent *event)
{
    if (event)
        event->ignore();
}

void BaseViewer::readyToCloseViewer()
{
    saveReadingState();
    ContentsDataLoader::sharedInstance().unload();
    // The loader is already unloaded here and counts 0 pages, so an override must answer from
    // state of its own.
    if (stoppedOnLastPage())
        askFinishedReading();
    else
        finishClosing();
}

void BaseViewer::closeQuietly()
{
    saveReadingState();
    ContentsDataLoader::sharedInstance().unload();
    closeReadingSurface();
    removeAllNotification();
}

void BaseViewer::saveReadingState() {}

bool BaseViewer::stoppedOnLastPage() const
{
    return false;
}

void BaseViewer::askFinishedReading()
{
    finishClosing();
}

int BaseViewer::viewType() const
{
    return 0;
}

void BaseViewer::closeReadingSurface() {}

void BaseViewer::removeAllNotification()
{
    NotificationCenter::defaultCenter().removeObserver(static_cast<const void *>(this));
}

void BaseViewer::finishClosing()
{
    // The post comes last because the host may release the viewer in response.
    closeReadingSurface();
    removeAllNotification();
    NotificationCenter::defaultCenter().postNotificationName(
        viewType() == 0 ? QStringLiteral("ShowMyLibrary") : QStringLiteral("CloseViewer"));
}
