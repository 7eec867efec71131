#include "AlertService.h"
#include "Localized.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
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

// The real alert as a sheet on a shown window, once it is on screen; null
// when it did not come up.
QMessageBox *shownSheet(QWidget &window, const AlertRequest &request)
{
    window.resize(1000, 700);
    window.show();
    AlertService::shared().beginSheet(request, &window, [](int) {});
    auto *box = window.findChild<QMessageBox *>();
    return box && QTest::qWaitForWindowExposed(box) ? box : nullptr;
}

// A short message over a long explanation: the explanation reads in lines
// of a usual width, not in a column of a few syllables (Qt's guess for a
// wrapping label, with the few spaces of Korean text), and the program's
// name in the title bar is whole.
TEST(AlertService, ALongExplanationUnderAShortMessageReadsInWideLines)
{
    QWidget window;
    AlertRequest request;
    request.messageText = QStringLiteral("임시 파일 삭제");
    request.informativeText = QStringLiteral("임시 파일을 삭제 하시면, 도서 설정 데이터도 삭제 됩니다.삭제 하시겠습니까?");
    request.buttons = QStringList{QStringLiteral("확인"), QStringLiteral("취소")};
    QMessageBox *box = shownSheet(window, request);
    ASSERT_NE(box, nullptr);
    auto *explanation = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(explanation, nullptr);
    const QFontMetrics metrics = explanation->fontMetrics();
    const QMargins margins = explanation->contentsMargins();
    const int lines = (explanation->height() - margins.top() - margins.bottom()) / metrics.lineSpacing();
    EXPECT_LE(lines, 2) << "the explanation takes " << lines << " lines, " << explanation->width() << " wide";
    box->reject();
    QApplication::processEvents();
}

// A short message alone (a store's "찾을 수 없음") still makes a box wide
// enough for its title beside the title bar's buttons, which the window
// manager would otherwise cut to "P… k".
TEST(AlertService, AShortMessageLeavesTheTitleBarRoomForTheProgramsName)
{
    QWidget window;
    AlertRequest request;
    request.messageText = QStringLiteral("찾을 수 없음");
    QMessageBox *box = shownSheet(window, request);
    ASSERT_NE(box, nullptr);
    // The name, and room for a window manager's three title-bar buttons and
    // its icon on either side.
    const int titleBar = QFontMetrics(QApplication::font()).horizontalAdvance(box->windowTitle()) + 4 * 32;
    EXPECT_GE(box->width(), titleBar) << "the box is " << box->width() << " wide";
    box->reject();
    QApplication::processEvents();
}

} // namespace
