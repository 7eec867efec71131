// The application as a whole: started as a reader starts it, closed with
// the window's close button.
#include "FakeStore.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <functional>

namespace {

// The process id a client put on its window, or 0.
qint64 windowPid(Display *display, Window w)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    qint64 pid = 0;
    if (XGetWindowProperty(display, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
            == Success
        && data && format == 32 && items == 1)
        pid = qint64(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return pid;
}

// The first window below `root` of process `pid` that takes part in the
// window manager's close protocol and whose name is `title`. Other tests
// share the display and open windows of the same name.
Window findClosableWindow(Display *display, Window root, const QByteArray &title, qint64 pid)
{
    Window found = 0;
    std::function<void(Window)> visit = [&](Window w) {
        if (found)
            return;
        char *name = nullptr;
        if (XFetchName(display, w, &name) && name) {
            Atom *protocols = nullptr;
            int count = 0;
            if (title == name && windowPid(display, w) == pid && XGetWMProtocols(display, w, &protocols, &count)
                && count > 0)
                found = w;
            if (protocols)
                XFree(protocols);
            XFree(name);
        }
        Window rootReturn, parent;
        Window *children = nullptr;
        unsigned int n = 0;
        if (XQueryTree(display, w, &rootReturn, &parent, &children, &n)) {
            for (unsigned int i = 0; i < n && !found; ++i)
                visit(children[i]);
            if (children)
                XFree(children);
        }
    };
    visit(root);
    return found;
}

// What the close button of a window frame does: ask the client to delete it.
void requestClose(Display *display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Every store address of the program points at `store`, on this machine:
// the start-up asks for updates and for its notice.
void pointTheProgramAt(FakeStore &store)
{
    for (const char *key : {"Orvel Platform API Server", "Orvel Store API Server", "Orvel Update Server"})
        store.overrideInfoKey(QString::fromLatin1(key));
}

void startProgram(QProcess &app)
{
    app.setProgram(QStringLiteral(ORVEL_APP_PATH));
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start();
}

// The program's window of process `pid` titled "PAXEL eBook" that takes
// part in the close protocol, waited for up to 30 s while the process runs.
Window waitForWindow(Display *display, QProcess &app)
{
    Window window = 0;
    QElapsedTimer waited;
    waited.start();
    while (!window && waited.elapsed() < 30000 && app.state() == QProcess::Running) {
        QThread::msleep(100);
        window = findClosableWindow(display, DefaultRootWindow(display), QByteArrayLiteral("PAXEL eBook"),
                                    app.processId());
    }
    return window;
}

// Starts the program against the fake store, waits for its main window,
// ends it with `end` and answers whether it ended on its own, with status 0.
void expectCleanEnd(const std::function<void(Display *, Window, qint64)> &end)
{
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    FakeStore store;
    pointTheProgramAt(store);

    QProcess app;
    startProgram(app);
    ASSERT_TRUE(app.waitForStarted(10000));
    const Window window = waitForWindow(display, app);
    ASSERT_NE(window, Window(0)) << "the main window never appeared";

    end(display, window, app.processId());
    const bool finished = app.waitForFinished(30000);
    if (!finished)
        app.kill();
    XCloseDisplay(display);
    ASSERT_TRUE(finished);
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

TEST(Application, ClosingTheMainWindowEndsWithStatusZero)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    expectCleanEnd([](Display *display, Window window, qint64) { requestClose(display, window); });
}

// A session that ends (logout, shutdown) sends the program SIGTERM: it closes
// through its window's close path, which saves what is open, and ends with
// status 0 instead of being cut off by the signal.
TEST(Application, TheEndOfTheSessionClosesThroughTheWindowsClosePath)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    expectCleanEnd([](Display *, Window, qint64 pid) { ::kill(pid_t(pid), SIGTERM); });
}


// Two copies on one library would overwrite each other's rows and clear
// each other's imports: the second says so in a small alert and ends with
// status 0 once it is closed, and the first runs on.
TEST(Application, ASecondCopyOnTheSameLibrarySaysSoAndEnds)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    FakeStore store;
    pointTheProgramAt(store);

    QProcess first;
    startProgram(first);
    ASSERT_TRUE(first.waitForStarted(10000));
    const Window firstWindow = waitForWindow(display, first);
    ASSERT_NE(firstWindow, Window(0)) << "the first copy's main window never appeared";

    QProcess second;
    startProgram(second);
    ASSERT_TRUE(second.waitForStarted(10000));
    const Window alert = waitForWindow(display, second);
    ASSERT_NE(alert, Window(0)) << "the second copy showed nothing";
    XWindowAttributes attributes = {};
    XGetWindowAttributes(display, alert, &attributes);
    EXPECT_LT(attributes.width, 900) << "the second copy opened a main window of its own";

    requestClose(display, alert);
    const bool secondEnded = second.waitForFinished(30000);
    if (!secondEnded)
        second.kill();
    EXPECT_TRUE(secondEnded);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running) << "the first copy did not run on";

    requestClose(display, firstWindow);
    if (!first.waitForFinished(30000))
        first.kill();
    XCloseDisplay(display);
    EXPECT_EQ(first.exitCode(), 0);
}

} // namespace
