#include "MainWindow.h"

#include "Images.h"
#include "KeyCodes.h"
#include "Localized.h"
#include "MainViewController.h"
#include "OrvelDB.h"
#include "OrvelSplashWindow.h"

#include <algorithm>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(Localized::string(QStringLiteral("appTitle")));
    setWindowIcon(Images::icon(QStringLiteral("com.orvel.paxel.ebook")));
    buildMenuBar();
    fitToScreen();
}

MainWindow::~MainWindow()
{
    delete m_mainViewController.data();
}

void MainWindow::buildMenuBar()
{
    const auto text = [](const char *key) { return Localized::string(QLatin1String(key)); };

    QMenu *file = menuBar()->addMenu(text("MenuFile"));
    downloadAlarmMenu = file->addAction(text("MenuDownloadAlarm"));
    downloadAlarmMenu->setCheckable(true);
    deleteCacheMenu = file->addAction(text("MenuDeleteCache"));
    file->addSeparator();
    quitAction = file->addAction(text("MenuQuit"));
    quitAction->setShortcut(QKeySequence::Quit);
    connect(quitAction, &QAction::triggered, this, [this] { close(); });

    QMenu *edit = menuBar()->addMenu(text("MenuEdit"));
    const auto editAction = [this, edit](QAction *&action, const QString &title, QKeySequence::StandardKey key,
                                         const QString &command, const std::function<void()> &otherwise = {}) {
        action = edit->addAction(title);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, [command, otherwise] {
            if (!editFocusedText(command) && otherwise)
                otherwise();
        });
    };
    editAction(undoAction, text("MenuUndo"), QKeySequence::Undo, QStringLiteral("undo"));
    edit->addSeparator();
    editAction(cutAction, text("MenuCut"), QKeySequence::Cut, QStringLiteral("cut"));
    editAction(copyAction, text("MenuCopy"), QKeySequence::Copy, QStringLiteral("copy"));
    editAction(pasteAction, text("MenuPaste"), QKeySequence::Paste, QStringLiteral("paste"));
    // With no text field to act on, the shortcut is the key it was made of:
    // it goes the window's key path, where the library's edit mode selects
    // every book with it.
    editAction(selectAllAction, text("MenuSelectAll"), QKeySequence::SelectAll, QStringLiteral("selectAll"), [this] {
        if (!m_mainViewController)
            return;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
        m_mainViewController->keyDown(&key);
    });

    QMenu *view = menuBar()->addMenu(text("MenuView"));
    fullScreenAction = view->addAction(text("MenuFullScreen"));
    fullScreenAction->setShortcut(QKeySequence::FullScreen);
    connect(fullScreenAction, &QAction::triggered, this, [this] { toggleFullScreen(); });

    // The window holds the commands too, so that their shortcuts still work
    // while full screen hides the menu bar.
    for (QMenu *menu : {file, edit, view})
        addActions(menu->actions());
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        menuBar()->setVisible(!windowState().testFlag(Qt::WindowFullScreen));
}

bool MainWindow::editFocusedText(const QString &command)
{
    QWidget *focused = QApplication::focusWidget();
    const char *method = nullptr;
    if (command == QLatin1String("undo"))
        method = "undo";
    else if (command == QLatin1String("cut"))
        method = "cut";
    else if (command == QLatin1String("copy"))
        method = "copy";
    else if (command == QLatin1String("paste"))
        method = "paste";
    else if (command == QLatin1String("selectAll"))
        method = "selectAll";
    if (!focused || !method)
        return false;
    if (!qobject_cast<QLineEdit *>(focused) && !qobject_cast<QTextEdit *>(focused)
        && !qobject_cast<QPlainTextEdit *>(focused))
        return false;
    return QMetaObject::invokeMethod(focused, method);
}

void MainWindow::toggleFullScreen()
{
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

MainWindow::Fit MainWindow::fitFor(const QSize &available)
{
    // Room left for the title bar and borders that the window manager adds.
    const QSize frameRoom(16, 48);
    const QSize room = (available - frameRoom).expandedTo(QSize(1, 1));
    return Fit{QSize(1280, 800).boundedTo(room), QSize(1024, 640).boundedTo(room)};
}

void MainWindow::fitToScreen()
{
    const QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (where)
        fitToScreen(where->availableGeometry().size());
}

void MainWindow::fitToScreen(const QSize &available)
{
    const Fit fit = fitFor(available);
    // The menu bar sits above the content and counts against the height.
    const int menuHeight = menuBar()->sizeHint().height();
    m_contentMinimum = QSize(fit.minimum.width(), std::max(1, fit.minimum.height() - menuHeight));
    if (m_mainViewController && m_mainViewController->view())
        m_mainViewController->view()->setMinimumSize(m_contentMinimum);
    // The window's own least size follows at once, not at the next layout
    // pass, so that the new size is not held up by the old one.
    if (layout())
        layout()->activate();
    resize(fit.size);
}

void MainWindow::centerWindow()
{
    OrvelSplashWindow::centerWindow(this);
}

void MainWindow::doStart(const CoreErrorList &startResult)
{
    centerWindow();
    if (!m_mainViewController) {
        m_mainViewController = new MainViewController;
        connect(m_mainViewController, &MainViewController::viewerShownChanged, this, [this](bool shown) {
            // Deleting the cached files would empty the open book's unpacked
            // content under its viewer.
            deleteCacheMenu->setEnabled(!shown);
        });
    }
    m_mainViewController->doStart(startResult);
    // Pinned with zero margins: the central widget fills the window.
    setCentralWidget(m_mainViewController->view());
    if (m_contentMinimum.isValid())
        m_mainViewController->view()->setMinimumSize(m_contentMinimum);
}

void MainWindow::windowWillClose()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_mainViewController) {
        m_mainViewController->setShuttingDown(true);
        m_mainViewController->notifyWindowWillCloseToViewer();
    }
    OrvelDB::sharedInstance().CloseDB();
    if (m_quit)
        m_quit(0);
    else
        QCoreApplication::exit(0);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    windowWillClose();
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (!m_mainViewController) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    event->accept();
    if (KeyCodes::keyCode(event) == KeyCodes::Escape)
        m_mainViewController->keyEvent(QStringLiteral("ESC"));
    else
        m_mainViewController->keyDown(event);
}
