#include "AlertService.h"
#include "Localized.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The real alert, shown as a sheet so that nothing blocks: it carries the
// program's name as its window title and keeps its first button the default.
TEST(AlertService, TheRealAlertIsTitledWithTheProgramNameAndDefaultsToItsFirstButton)
{
    QWidget window;
    window.resize(400, 300);
    AlertRequest request;
    request.messageText = QStringLiteral("Apply?");
    request.buttons = QStringList{QStringLiteral("no"), QStringLiteral("yes")};
    int answer = -1;
    AlertService::shared().beginSheet(request, &window, [&answer](int chosen) { answer = chosen; });

    auto *box = window.findChild<QMessageBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), Localized::string(QStringLiteral("appTitle")));
    EXPECT_NE(box->windowTitle(), QCoreApplication::applicationName());
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("no"));

    box->defaultButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(answer, AlertService::FirstButtonReturn);
}

// An alert that names no button offers Qt's own confirmation, in the
// language whose translation is in, as Qt's other dialogs do.
TEST(AlertService, TheRealAlertsOwnButtonSpeaksTheProgramsLanguage)
{
    QTranslator korean;
    if (!korean.load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        GTEST_SKIP() << "Qt's Korean translations are not installed (Debian package qt6-translations-l10n)";
    QCoreApplication::installTranslator(&korean);
    QWidget window;
    AlertRequest request;
    request.messageText = QStringLiteral("No connection");
    AlertService::shared().beginSheet(request, &window, [](int) {});
    auto *box = window.findChild<QMessageBox *>();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("확인"));
    box->defaultButton()->click();
    QApplication::processEvents();
    QCoreApplication::removeTranslator(&korean);
}

} // namespace
