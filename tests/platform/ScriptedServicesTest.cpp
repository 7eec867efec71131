/*
 * Runs the alert, modal and open panel services with scripted answers in place of a user. A test
 * fills the queue of answers, installs the scripted object with setShared, and calls through
 * shared() as a program would. Each call uses up one answer and is recorded in shown; with the
 * queue empty, a default comes back: the first button, Rejected, or no paths. The scripted objects
 * are locals that setShared only points to, so setShared(nullptr) has to come before they go out
 * of scope.
 */
#include "AlertService.h"
#include "ModalService.h"
#include "OpenPanelService.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace {

TEST(ScriptedServices, AlertsAnswerInTurnAndKeepTheirRequests)
{
    ScriptedAlertService alerts;
    // One answer for two calls: the modal run takes it, and the sheet after it falls back to the
    // first button.
    alerts.answers = {AlertService::FirstButtonReturn + 1};
    AlertService::setShared(&alerts);
    const AlertRequest request{QStringLiteral("임시 파일 삭제"), QStringLiteral("삭제 하시겠습니까?"),
                               {QStringLiteral("확인"), QStringLiteral("취소")}, false};
    EXPECT_EQ(AlertService::shared().runModal(request), AlertService::FirstButtonReturn + 1);
    int sheetAnswer = 0;
    AlertService::shared().beginSheet(request, nullptr, [&](int answer) { sheetAnswer = answer; });
    // No event loop runs in between, so the scripted sheet has to call back before beginSheet
    // returns.
    EXPECT_EQ(sheetAnswer, AlertService::FirstButtonReturn);
    // Taken out ahead of the ASSERT below, which would leave the test at once on failure.
    AlertService::setShared(nullptr);

    ASSERT_EQ(alerts.shown.size(), 2);
    EXPECT_EQ(alerts.shown.at(0).messageText, QStringLiteral("임시 파일 삭제"));
    EXPECT_NE(&AlertService::shared(), &alerts);
}

TEST(ScriptedServices, ModalRunsNeverShowTheDialog)
{
    ScriptedModalService modal;
    modal.answers = {QDialog::Accepted};
    ModalService::setShared(&modal);
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("settingsPanel"));
    EXPECT_EQ(ModalService::shared().runModal(dialog), int(QDialog::Accepted));
    EXPECT_EQ(ModalService::shared().runModal(dialog), int(QDialog::Rejected));

    // With the answers used up, respond decides: it gets the dialog itself, and what it returns
    // becomes the result of runModal, here 5.
    modal.respond = [](QDialog &d) {
        d.done(5);
        return d.result();
    };
    EXPECT_EQ(ModalService::shared().runModal(dialog), 5);
    EXPECT_FALSE(dialog.isVisible());
    ModalService::setShared(nullptr);
    // The dialog is recorded by its object name, once for each of the three runs.
    EXPECT_EQ(modal.shown, QStringList(3, QStringLiteral("settingsPanel")));
}

TEST(ScriptedServices, OpenPanelsChooseInTurnThenCancel)
{
    ScriptedOpenPanelService panels;
    // This is one choice of two paths, not two choices, so the second call finds none left and
    // counts as cancelled.
    panels.choices = {{QStringLiteral("/books/a.epub"), QStringLiteral("/books/b.pdf")}};
    OpenPanelService::setShared(&panels);
    OpenPanelRequest request;
    request.allowedFileTypes = {QStringLiteral("epub"), QStringLiteral("pdf")};
    request.allowsMultipleSelection = true;
    EXPECT_EQ(OpenPanelService::shared().runModal(request, nullptr).size(), 2);
    // Starts with an entry so that an empty list afterwards proves the callback ran.
    QStringList chosen{QStringLiteral("not called")};
    OpenPanelService::shared().beginSheet(request, nullptr, [&](const QStringList &paths) { chosen = paths; });
    EXPECT_TRUE(chosen.isEmpty());
    OpenPanelService::setShared(nullptr);
    ASSERT_EQ(panels.shown.size(), 2);
    EXPECT_EQ(panels.shown.at(0).allowedFileTypes, request.allowedFileTypes);
}

} // namespace
