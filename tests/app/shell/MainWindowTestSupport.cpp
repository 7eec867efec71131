/*
 * Builds the doubles and the fixture that let shell tests watch a main window from outside.
 * Factories put into MainViewController's static slots create recording screens and viewers, which
 * write to the fixture's single log, so creation, calls and release can be compared in order. The
 * slots have to be filled before the window asks for a screen or viewer. Both doubles hold the log
 * by reference, so they must be gone before the fixture is.
 */
#include "MainWindowTestSupport.h"

#include "CoreBookInfo.h"
#include "DownloadProcess.h"
#include "NotificationCenter.h"

#include <QKeyEvent>
#include <QTest>

RecordingScreen::RecordingScreen(const QString &name, CallLog &log)
    : m_name(name)
    , m_log(log)
    , m_view(new QWidget)
{
    m_view->setObjectName(name);
    m_view->setFocusPolicy(Qt::StrongFocus);
    m_log.add(name + QStringLiteral(":created"));
}

RecordingScreen::~RecordingScreen()
{
    m_log.add(m_name + QStringLiteral(":released"));
    // The view may have been deleted already by a parent widget; the QPointer is then null and the
    // delete does nothing.
    delete m_view.data();
}

void RecordingScreen::keyDown(QKeyEvent *event)
{
    // The key is logged as its decimal code: Qt::Key_A on the library screen gives
    // "library:keyDown:65".
    m_log.add(m_name + QStringLiteral(":keyDown:") + QString::number(event->key()));
}

RecordingViewer::RecordingViewer(const QString &bookId, CallLog &log)
    : BaseViewer(QStringLiteral("RecordingViewer"))
    , m_bookId(bookId)
    , m_log(log)
{
    m_log.add(QStringLiteral("viewer:created:") + bookId);
}

RecordingViewer::~RecordingViewer()
{
    m_log.add(QStringLiteral("viewer:released:") + m_bookId);
}

void RecordingViewer::keyDown(QKeyEvent *event)
{
    m_log.add(QStringLiteral("viewer:keyDown:") + QString::number(event->key()));
}

void MainWindowTest::SetUp()
{
    ShellTest::SetUp();
    MainViewController::resetFactoriesForTests();
    MainViewController::resetProgressCountersForTests();
}

void MainWindowTest::TearDown()
{
    // The window goes first, while the log and the factories' captured fixture still exist.
    mainWindow.reset();
    MainViewController::resetFactoriesForTests();
    DownloadProcess::resetSharedDownloadProcessForTests();
    settle();
    // Objects still waiting on deleteLater write their release to the log, so they are deleted
    // here and not after the fixture.
    flushDeletes();
    ShellTest::TearDown();
}

void MainWindowTest::installFactories(bool screens, bool viewers)
{
    if (screens) {
        MainViewController::setMyLibraryViewControllerFactory(
            [this](TabScreenHost *) { return new RecordingScreen(QStringLiteral("library"), log); });
        MainViewController::setPurchaseListViewControllerFactory(
            [this](TabScreenHost *) { return new RecordingScreen(QStringLiteral("purchase"), log); });
        MainViewController::setBookClubListViewControllerFactory(
            [this](TabScreenHost *) { return new RecordingScreen(QStringLiteral("bookClub"), log); });
    }
    if (viewers) {
        MainViewController::setViewerFactory(MainViewController::ViewerKind::EPUB,
                                              [this](const std::shared_ptr<CoreBookInfo> &book) {
                                                  return new RecordingViewer(book->uniqueId, log);
                                              });
    }
}

void MainWindowTest::startWindow()
{
    mainWindow = std::make_unique<MainWindow>();
    // Set before doStart so that a quit during the start is also caught; quitStatus stays -1 until
    // the handler runs.
    mainWindow->setQuitHandler([this](int status) { quitStatus = status; });
    mainWindow->doStart({});
    mainWindow->show();
    settle();
}

void MainWindowTest::flushDeletes()
{
    // Processing events outside a running event loop can leave deferred deletes pending, so they
    // are sent explicitly, for every receiver in this thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::shared_ptr<CoreBookInfo> MainWindowTest::epubBook(const QString &uniqueId)
{
    auto book = std::make_shared<CoreBookInfo>();
    book->uniqueId = uniqueId;
    book->contentsType = QStringLiteral("EPUB");
    book->title = uniqueId;
    return book;
}

void MainWindowTest::postViewerRequest(const QString &name, const std::shared_ptr<CoreBookInfo> &book)
{
    NotificationCenter::defaultCenter().postNotificationName(name, book);
    settle();
}
