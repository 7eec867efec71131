#pragma once

#include "CoreDataManager.h"
#include "MainViewController.h"

#include <QMainWindow>
#include <QPointer>
#include <QSize>

#include <functional>

class QAction;

// The application's one document window. doStart creates its content
// controller; the menu bar carries the application's commands. Closing the
// window is the application's end: the open viewer saves its state, the
// database closes and the application quits with status 0. Escape that no
// view took goes to the controller as the key name "ESC", every other key
// to its keyDown.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    using QuitHandler = std::function<void(int status)>;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    MainViewController *mainViewController() const { return m_mainViewController; }

    // Centres the window, creates the content controller, starts it with the
    // start-up result and lays its view over the whole window.
    void doStart(const CoreErrorList &startResult);
    void centerWindow();

    // The window's size and its content's least size on a screen area of
    // `available` logical pixels: 1280 × 800 and 1024 × 640 where they fit,
    // never more than the area less room for the window's frame.
    struct Fit {
        QSize size;
        QSize minimum;
    };
    static Fit fitFor(const QSize &available);
    // Sizes the window for the available area of its screen (or of the
    // given area) so that it never demands more than the screen has.
    void fitToScreen();
    void fitToScreen(const QSize &available);

    // The shutdown of the close path (also run by File > Quit).
    void windowWillClose();

    // What ends the process; QCoreApplication::exit unless a test sets one.
    void setQuitHandler(QuitHandler handler) { m_quit = std::move(handler); }

    // ---- Menu bar
    QAction *quitAction = nullptr;
    QAction *undoAction = nullptr;
    QAction *cutAction = nullptr;
    QAction *copyAction = nullptr;
    QAction *pasteAction = nullptr;
    QAction *selectAllAction = nullptr;
    QAction *fullScreenAction = nullptr;
    QAction *downloadAlarmMenu = nullptr;
    QAction *deleteCacheMenu = nullptr;

    // Runs an edit command on the focused text field; false when none has
    // the focus.
    static bool editFocusedText(const QString &command);
    void toggleFullScreen();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Full screen is the page alone: the menu bar hides there and returns
    // with the window.
    void changeEvent(QEvent *event) override;

private:
    void buildMenuBar();

    QPointer<MainViewController> m_mainViewController;
    QuitHandler m_quit;
    bool m_closed = false;
    QSize m_contentMinimum;
};
