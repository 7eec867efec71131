// The screen tour's account window, settings hub with its dialogs and the import, and the alerts.
#include "ScreenTour.h"

#include "AccountManagementView.h"
#include "AccountManagementViewController.h"
#include "Localized.h"
#include "OrvelAccountMagamentAlert.h"
#include "OrvelButton.h"
#include "OrvelFileCautionAlert.h"
#include "OrvelPurchaseWarningAlert.h"
#include "SettingMenuButton.h"
#include "SettingsView.h"
#include "UserBookAddViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace ScreenTour {

// Takes the window from a signed-out library through sign-in to the sign-out question. Both
// questions are answered "no", so a pass that gets through ends signed in, with the account window
// as its last screen.
void ScreenTourTest::tourAccount(bool first)
{
    (void)first;
    // The second size starts where the first one ended, with the account still signed in, so the
    // record is cleared before the signed-out library is judged.
    signOutLocally();
    content().onMyBookshelfButton();
    pause(200);
    visit(QStringLiteral("library-signed-out"));

    QTest::mouseClick(content().accountAdminButton, Qt::LeftButton);
    AccountManagementViewController *account = content().accountManagementViewController();
    // The view is waited for as well as the controller. On a time-out the whole method ends,
    // including the book-club step at its foot.
    if (!account || !waitUntil([account] { return account->selfView() && account->selfView()->isVisible(); }, 5000)) {
        unreached(QStringLiteral("account-signed-out"), QStringLiteral("the account window did not open"));
        return;
    }
    AccountManagementView *view = account->selfView();
    {
        Expectations e;
        e.panels.append({QStringLiteral("account window"), view});
        visit(QStringLiteral("account-signed-out"), e);
    }
    // reader01 is the userId in the device-auth reply that serveStore sets up, so the form and the
    // store name the same reader.
    view->identifyTextField->setText(QStringLiteral("reader01"));
    view->passwordTextField->setText(QStringLiteral("secret"));
    view->onClickLogin();
    // The controller is asked for again on every poll instead of using the pointer from above, so
    // the wait holds even if signing in replaces the window. The session flag alone is not enough:
    // isPaxelID must be set too, because tourSignOutQuestion refuses a window without it.
    if (!waitUntil([this] { return manager().isLogin() && content().accountManagementViewController()
                                   && content().accountManagementViewController()->selfView()
                                   && content().accountManagementViewController()->selfView()->isPaxelID; },
                   15000)) {
        unreached(QStringLiteral("account-signed-in"), QStringLiteral("the sign-in did not finish"));
    } else {
        pause(300);
        // The question that follows a sign-in, answered "no" with the
        // alert's own no button (a picture without text): the account
        // window stays.
        QPointer<OrvelAccountMagamentAlert> question;
        // The question is looked for among all widgets of the process by its type. If several are
        // visible, the last one found is used. The QPointer turns null if the alert is deleted
        // after the click, which the check further down relies on.
        for (QWidget *w : QApplication::allWidgets())
            if (auto *alert = qobject_cast<OrvelAccountMagamentAlert *>(w); alert && alert->isVisible())
                question = alert;
        if (question) {
            Expectations q;
            q.panels.append({QStringLiteral("sign-in question"), question.data()});
            visit(QStringLiteral("account-signed-in-question"), q);
            if (question->noButton && question->noButton->isVisible())
                QTest::mouseClick(question->noButton, Qt::LeftButton);
            pause(300);
        }
        Expectations e;
        // Still visible at this point means that the "no" click did not close it. The state is
        // visited all the same, with a note.
        if (question && question->isVisible())
            e.notes.append(QStringLiteral("the sign-in question stayed open"));
        if (content().accountManagementViewController())
            e.panels.append({QStringLiteral("account window"), content().accountManagementViewController()->selfView()});
        visit(QStringLiteral("account-signed-in"), e);
        tourSignOutQuestion();
    }
    content().blockActionButton();
    pause(150);
    // The membership the store reported lets the book-club tab open.
    if (auto user = manager().m_UserList().value(CoreDataManager::StoreAccountId)) {
        // Only an empty end date is filled in, so a date that the sign-in has stored is kept. The
        // fallback equals the ordEndDts of the membership reply, so both ways lead to the same
        // date.
        user->isBookClubUsed = true;
        if (user->BookClubEndDate.isEmpty())
            user->BookClubEndDate = QStringLiteral("2099-12-31 23:59:58");
        manager().SaveUserInfo(user);
    }
}

// Works in three stages: the hub with its dialogs, Qt's file chooser cancelled, and a real import
// answered by the test's own open panel. The flag picks the books, three on the first pass and
// another one on the second, since the library is kept between the sizes.
void ScreenTourTest::tourSettings(bool first)
{
    QTest::mouseClick(content().setupButton, Qt::LeftButton);
    SettingsViewController *hub = content().settingsViewController();
    if (!hub || !hub->view()) {
        unreached(QStringLiteral("settings-hub"), QStringLiteral("the settings hub did not open"));
        return;
    }
    pause(200);
    {
        Expectations e;
        e.panels.append({QStringLiteral("settings hub"), hub->view()});
        visit(QStringLiteral("settings-hub"), e);
    }
    SettingsView *settings = hub->view();
    // The buttons belong to the hub that is open now, so this list is good only as long as that
    // hub lives. The loop stops as soon as the hub's controller is gone.
    const QList<QPair<QString, SettingMenuButton *>> dialogs = {
        {QStringLiteral("settings-viewer-dialog"), settings->synchroSettingViewCallButton},
        {QStringLiteral("settings-books-folder-dialog"), settings->savePathChangeViewCallButton},
        {QStringLiteral("settings-about-dialog"), settings->programInfoViewCallButton},
    };
    for (const auto &[state, button] : dialogs) {
        // Set from inside the callback. It tells a dialog that ran from a click that led nowhere.
        bool seen = false;
        // SetUp made modal the shared modal service, so this callback receives the dialog while it
        // exists and the state is judged there. The init-capture of state is needed because a
        // lambda cannot capture a structured binding before C++20.
        modal.visit = [&, name = state](QDialog &dialog) {
            seen = true;
            Expectations e;
            e.panels.append({QStringLiteral("dialog"), &dialog});
            visit(name, e);
        };
        // A button that can be seen is clicked as a reader would. Otherwise the action behind it
        // is called directly, chosen by a word in the state's name: "settings-books-folder-dialog"
        // contains "folder" and leads to savePathChangeViewCall. Renaming a state can therefore
        // change which dialog opens.
        if (button && button->isVisible() && hub->view()->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else if (state.contains(QLatin1String("viewer")))
            settings->synchroSettingViewCall();
        else if (state.contains(QLatin1String("folder")))
            settings->savePathChangeViewCall();
        else
            settings->programInfoViewCall();
        pause(100);
        // The callback refers to locals of this turn of the loop, so it must be gone before the
        // turn ends. The pause before it leaves time for a dialog that opens a little late.
        modal.visit = nullptr;
        if (!seen)
            unreached(state, QStringLiteral("the dialog did not run"));
        if (!content().settingsViewController())
            break;
    }

    // The import: the reader's files through the import panel.
    // The hub, opened again where the step before closed it.
    const auto reopenedHub = [this] {
        // The button is clicked only when there is no controller, so a hub that is still open is
        // left alone. The result can be null, and both callers check it.
        if (!content().settingsViewController()) {
            QTest::mouseClick(content().setupButton, Qt::LeftButton);
            pause(150);
        }
        return content().settingsViewController();
    };
    hub = reopenedHub();
    if (!hub) {
        unreached(QStringLiteral("import-panel"), QStringLiteral("the settings hub did not open again"));
        return;
    }
    // Taken again because the earlier pointer may belong to a hub that has closed since.
    settings = hub->view();

    // Qt's own file chooser, as the import opens it, cancelled.
    OpenPanelService::setShared(nullptr);
    if (settings->userBookAddViewCallButton && settings->userBookAddViewCallButton->isVisible())
        QTest::mouseClick(settings->userBookAddViewCallButton, Qt::LeftButton);
    else
        settings->userBookAddViewCall();
    QFileDialog *chooser = nullptr;
    // The chooser is found by polling the top-level windows, which needs the click above to return
    // while the chooser is open. The result of the wait is not used: chooser stays null on a
    // time-out and decides the branch below.
    waitUntil([&chooser] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                chooser = d;
        return chooser != nullptr;
    }, 5000);
    if (chooser) {
        pause(500);
        Expectations e;
        e.panels.append({QStringLiteral("file chooser"), chooser});
        // It speaks the program's language and carries a title of its own.
        QStringList english;
        for (QAbstractButton *b : chooser->findChildren<QAbstractButton *>()) {
            // The ampersand marks the shortcut letter, so "&Open" becomes "Open" before it is
            // compared.
            const QString t = b->text().remove(QLatin1Char('&'));
            if (t == QLatin1String("Open") || t == QLatin1String("Cancel") || t == QLatin1String("Choose"))
                english.append(t);
        }
        // The first test strips the ampersand, the second compares the raw text and so expects it
        // before "name". The list gets the stripped form in both cases.
        for (QLabel *l : chooser->findChildren<QLabel *>())
            if (l->text().remove(QLatin1Char('&')).startsWith(QLatin1String("Look in")) || l->text().startsWith(QLatin1String("File &name")))
                english.append(l->text().remove(QLatin1Char('&')));
        if (!english.isEmpty())
            e.notes.append(QStringLiteral("the file chooser speaks English: ") + english.join(QStringLiteral(", ")));
        // An empty title, or just the application's name, counts as no title of its own.
        if (chooser->windowTitle().isEmpty() || chooser->windowTitle() == QCoreApplication::applicationName())
            e.notes.append(QStringLiteral("the file chooser is titled \"%1\"").arg(chooser->windowTitle()));
        visit(QStringLiteral("import-file-chooser"), e);
        // Cancelled so that this stage brings in no book. The books are counted only after it.
        chooser->reject();
        pause(300);
    } else {
        unreached(QStringLiteral("import-file-chooser"), QStringLiteral("no file chooser opened"));
    }
    // The test's own panel comes back before anything can return early, so later imports get
    // prepared answers instead of a real chooser.
    OpenPanelService::setShared(&openPanel);
    hub = reopenedHub();
    if (!hub) {
        unreached(QStringLiteral("import-panel"), QStringLiteral("the settings hub did not open again"));
        return;
    }
    settings = hub->view();
    // The import is measured as growth, not as a total, because books from earlier steps are in
    // the list. With 5 books before the second pass, the wait below ends at 6.
    const int before = int(manager().m_BookList().size());
    // The answer has to be in place before the click that asks for it. The number expected below
    // must match the number of paths given here.
    openPanel.choices.append(first ? QStringList{epubPath, pdfPath, comicPath} : QStringList{secondEpubPath});
    const int expected = first ? 3 : 1;
    if (settings->userBookAddViewCallButton && settings->userBookAddViewCallButton->isVisible())
        QTest::mouseClick(settings->userBookAddViewCallButton, Qt::LeftButton);
    else
        settings->userBookAddViewCall();
    if (waitUntil([settings] { return settings->userBookAddViewController
                                      && settings->userBookAddViewController->view()->isVisible(); }, 5000)) {
        Expectations e;
        e.panels.append({QStringLiteral("import panel"), settings->userBookAddViewController->view()});
        // Once the import starts the drop-down has closed, as after any choice.
        if (settings->isVisible())
            e.notes.append(QStringLiteral("the settings drop-down stays open while the import runs"));
        visit(QStringLiteral("import-panel"), e);
    } else {
        unreached(QStringLiteral("import-panel"), QStringLiteral("the import panel did not show"));
    }
    // Finished means that the books are in the list and the import panel is gone. The hub's
    // controller is tested first, so settings is not touched once the hub has closed. On a
    // time-out the message gives the growth, such as 2 of 3 books.
    if (!waitUntil([&] { return int(manager().m_BookList().size()) >= before + expected
                                && (!content().settingsViewController() || !settings->userBookAddViewController); },
                   60000))
        unreached(QStringLiteral("import-finished"),
                  QStringLiteral("the import added %1 of %2 books").arg(int(manager().m_BookList().size()) - before).arg(expected));
    content().blockActionButton();
    pause(300);
}

// The sign-out question of the account window, answered "no".
void ScreenTourTest::tourSignOutQuestion()
{
    // Needs the signed-in account window that tourAccount leaves open. Without a controller, a
    // view or isPaxelID, the state is recorded as not reached.
    AccountManagementViewController *account = content().accountManagementViewController();
    AccountManagementView *view = account ? account->selfView() : nullptr;
    if (!view || !view->isPaxelID) {
        unreached(QStringLiteral("account-sign-out-question"), QStringLiteral("no signed-in account window"));
        return;
    }
    view->onClickLogOut();
    pause(200);
    Expectations e;
    if (view->alert)
        e.panels.append({QStringLiteral("sign-out question"), view->alert.data()});
    else
        e.notes.append(QStringLiteral("the sign-out question did not show"));
    visit(QStringLiteral("account-sign-out-question"), e);
    // Answers "no" through the view's own handler, so the session stays signed in for the tours
    // that follow.
    view->alertOtherReturn();
    pause(150);
}

// Alerts whose messages run over several lines, each over the screen that
// shows it, as that screen places it.
void ScreenTourTest::tourLongAlerts()
{
    // Parent of each alert below, so each is laid out over the main content.
    QWidget *screen = content().view();
    const QString hideWarning = Localized::string(QStringLiteral("HideBookWarningMsg"));
    const QString positionQuestion = Localized::string(QStringLiteral("SyncPositionDiffMove"));
    // Each entry holds a function instead of a finished alert, so an alert is built only when its
    // turn comes and no two of them lie over each other.
    const struct {
        const char *state;
        std::function<QWidget *()> make;
    } alerts[] = {
        {"alert-file-caution",
         [screen] { return OrvelFileCautionAlert::initWithNibName(QStringLiteral("OrvelFileCautionAlert"), screen); }},
        {"alert-long-two-lines",
         [screen, hideWarning] {
             // The same warning goes into both message places, so two long texts have to share the
             // alert.
             return OrvelAccountMagamentAlert::initWithNibName(
                 QStringLiteral("OrvelAccountMagamentAlert"), screen, true, true, false, QString(),
                 Localized::string(QStringLiteral("appTitle")), hideWarning, hideWarning,
                 QStringLiteral("popup_icon_question"));
         }},
        {"alert-long-one-message",
         [screen, positionQuestion] {
             // Here the question is doubled with a space between and the second message is empty,
             // so a single text has to wrap.
             return OrvelAccountMagamentAlert::initWithNibName(
                 QStringLiteral("OrvelAccountMagamentAlert"), screen, true, true, false, QString(),
                 Localized::string(QStringLiteral("appTitle")), positionQuestion + QLatin1Char(' ') + positionQuestion,
                 QString(), QStringLiteral("popup_icon_question"));
         }},
        {"alert-purchase-warning",
         [screen, hideWarning] {
             return OrvelPurchaseWarningAlert::initWithNibName(QStringLiteral("OrvelPurchaseWarningAlert"), screen, true,
                                                               hideWarning, hideWarning);
         }},
    };
    for (const auto &a : alerts) {
        QWidget *alert = a.make();
        Expectations e;
        e.panels.append({QString::fromLatin1(a.state), alert});
        visit(QString::fromLatin1(a.state), e);
        // Deleted at once, not later through the event loop, so it is gone before the next one is
        // built.
        delete alert;
    }
}

} // namespace ScreenTour
