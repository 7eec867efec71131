// The screen tour's fixture: the program on a real display, each state looked at and kept as a PNG.
#pragma once

#include "MainWindowTestSupport.h"

#include "AlertService.h"
#include "AppDelegate.h"
#include "AppDelegateInterface.h"
#include "ModalService.h"
#include "OpenPanelService.h"
#include "ScreenChecks.h"
#include "UrlOpener.h"

#include <QDialog>
#include <QTest>

#include <functional>
#include <memory>

class ComicViewer;
class MyLibraryViewController;
class PDFViewer;
class PurchaseListViewController;

namespace ScreenTour {

using ScreenChecks::Expectations;

class QuietNotices : public AppDelegateInterface {
public:
    void addUserNotification(const QString &, const QString &, const QString &) override {}
};

// Runs the settings hub's dialogs without blocking: the dialog is shown, the
// tour looks at it, and the run ends as a click on its close button would.
class TourModalService : public ModalService {
public:
    int runModal(QDialog &dialog) override
    {
        dialog.show();
        (void)QTest::qWaitForWindowExposed(&dialog, 3000);
        if (visit)
            visit(dialog);
        dialog.hide();
        return QDialog::Rejected;
    }
    std::function<void(QDialog &)> visit;
};

// Lets the event loop run (the web engine answers only while it runs).
void pause(int ms);
bool waitUntil(const std::function<bool()> &condition, int ms = 15000);

class ScreenTourTest : public MainWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // ---- The store: sign-in, purchases with a set, book-club titles,
    // covers and book files (one slow enough to watch it download).
    void serveStore();

    // ---- The reader's own files: an EPUB, a 12-page PDF with an outline
    // and an 8-page comic archive, plus a second set for the second size.
    void writeBooks();

    // ---- The program.
    bool launch();
    MainWindow *window() { return delegate->window(); }
    MainViewController &content() { return *window()->mainViewController(); }
    MyLibraryViewController *library();

    // Places the window at the size, centred on the screen.
    void placeWindow(const QSize &size);

    // Looks at the state as it stands and keeps its picture.
    void visit(const QString &state, const Expectations &given = {});
    // A state that could not be reached is a finding of its own.
    void unreached(const QString &state, const QString &why);

    // ---- The tour.
    void tourAt(const QSize &size, bool first);
    void tourAccount(bool first);
    void tourSettings(bool first);
    void tourLibrary();
    void tourLists();
    void tourEpub();
    void tourPdf();
    void tourComic();
    void tourSignOutQuestion();
    void tourLongAlerts();
    void tourPdfSettings(PDFViewer *viewer);
    void tourComicPageListMarked(ComicViewer *viewer);
    void tourPurchaseSet(PurchaseListViewController *purchases);
    void tourShelfDrag(MyLibraryViewController *lib);
    std::shared_ptr<CoreBookInfo> bookOfType(const QString &type) const;
    static Expectations gridTitles(MyLibraryViewController *lib);
    BaseViewer *openViewer(const QString &notification, const std::shared_ptr<CoreBookInfo> &book);
    void closeViewer();

    // Signs the store account out locally, as a new installation is.
    void signOutLocally();

    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<ScreenChecks::Checker> checker;
    ScriptedAlertService alerts;
    QuietNotices notices;
    TourModalService modal;
    ScriptedOpenPanelService openPanel;
    RecordingUrlOpener opener;
    QString epubPath, secondEpubPath, pdfPath, comicPath;
    QString sizeName;
    int stateNumber = 0;
    QStringList visited;
};

} // namespace ScreenTour
