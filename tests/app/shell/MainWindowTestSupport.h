#pragma once

#include "ShellTestSupport.h"

#include "BaseViewer.h"
#include "MainViewController.h"
#include "MainWindow.h"
#include "TabScreen.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

// What the doubles below saw, in order ("library:doStart", "viewer:save"…).
struct CallLog {
    QStringList calls;
    void add(const QString &call) { calls.append(call); }
    int count(const QString &call) const { return int(calls.count(call)); }
};

// A tab screen that records what its host asks of it.
class RecordingScreen : public QObject, public TabScreen {
public:
    RecordingScreen(const QString &name, CallLog &log);
    ~RecordingScreen() override;
    QWidget *view() const override { return m_view; }
    void doStart() override { m_log.add(m_name + QStringLiteral(":doStart")); }
    void reloadStart() override { m_log.add(m_name + QStringLiteral(":reloadStart")); }
    void reloadData() override { m_log.add(m_name + QStringLiteral(":reloadData")); }
    void keyDown(QKeyEvent *event) override;
    void keyEvent(const QString &keyName) override { m_log.add(m_name + QStringLiteral(":key:") + keyName); }
    void downloadAllCancel() override { m_log.add(m_name + QStringLiteral(":downloadAllCancel")); }
    void setIndicatorDelegate(PurchaseIndicatorDelegate *) override { m_log.add(m_name + QStringLiteral(":indicator")); }
    void setIndicatorDelegate(BookClubViewControllerIndicatorDelegate *) override
    {
        m_log.add(m_name + QStringLiteral(":indicator"));
    }

private:
    QString m_name;
    CallLog &m_log;
    QPointer<QWidget> m_view;
};

// A viewer that records its life instead of reading a book.
class RecordingViewer : public BaseViewer {
public:
    RecordingViewer(const QString &bookId, CallLog &log);
    ~RecordingViewer() override;
    void readyToStart() override { m_log.add(QStringLiteral("viewer:ready:") + m_bookId); }
    void keyEvent(const QString &keyName) override { m_log.add(QStringLiteral("viewer:key:") + keyName); }
    void keyDown(QKeyEvent *event) override;

protected:
    void saveReadingState() override { m_log.add(QStringLiteral("viewer:save:") + m_bookId); }
    void closeReadingSurface() override { m_log.add(QStringLiteral("viewer:closeSurface:") + m_bookId); }

private:
    QString m_bookId;
    CallLog &m_log;
};

// A main window over the fake store whose tab and viewer slots record what
// they make.
class MainWindowTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs the recording factories (each slot may be left empty).
    void installFactories(bool screens = true, bool viewers = true);
    // Creates the window and starts it as the splash's end does.
    void startWindow();
    MainViewController &main() { return *mainWindow->mainViewController(); }
    // Deletes what was released with deleteLater.
    static void flushDeletes();
    static std::shared_ptr<CoreBookInfo> epubBook(const QString &uniqueId);
    static void postViewerRequest(const QString &name, const std::shared_ptr<CoreBookInfo> &book);

    CallLog log;
    std::unique_ptr<MainWindow> mainWindow;
    int quitStatus = -1;
};
