/*
 * Drives the menus of a text selection and of an annotation in a real engine view, with a
 * recording host in place of the application. A selection or annotation is put into the engine's
 * fields, a menu command is called, and the test then looks at the popover's content, its place on
 * screen and the events the host received. Positions pass from page coordinates to an anchor, from
 * there to a popup rectangle, and last into the window's bounds. The commands read the engine's
 * current selection or annotation id, so these must be set before the call.
 */
#include "JOVePubColorMenuController.h"
#include "JOVePubMacView.h"
#include "JOVePubMainMenuController.h"
#include "JOVePubPopover.h"
#include "JOVePubShareMenuController.h"
#include "RecordingHost.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// An engine view of 1000 × 800 with text margins of 20 and view margins of
// 20, so that L = T = 40 and the page-top limit is y < 74.
struct MenuEngine {
    JOVePubMacView engine;
    RecordingHost host;

    // The widget gets the same size as the two device fields, so that popup positions and window
    // edges can be compared. The load flag is set by hand, because no book is opened and an
    // unfinished load changes the anchors of a spread.
    MenuEngine()
    {
        engine.InitView();
        engine.setEngine_delegate(&host);
        engine.m_nDeviceWidth = 1000;
        engine.m_nDeviceHeight = 800;
        engine.m_flLeftMargin = 20;
        engine.m_flTopMargin = 20;
        engine.m_bLoadFinished = true;
        engine.resize(1000, 800);
        engine.show();
    }
    // A selection at (x, y) of the page, range record of ten fields.
    void select(int x, int y, const QString &text = QStringLiteral("whale"))
    {
        engine.strSelectionText = text;
        // The order matters: y comes before x, at positions 2 and 3. The next two fields stay at
        // 50 and 18 wherever the selection is placed.
        engine.arrSelectionCfi = {QStringLiteral("/4/2/1:0"), QStringLiteral("/4/2/1:5"), QString::number(y),
                                  QString::number(x), QStringLiteral("50"), QStringLiteral("18"),
                                  QStringLiteral("/HTML/BODY/P[1]"), QStringLiteral("0"),
                                  QStringLiteral("/HTML/BODY/P[1]"), QStringLiteral("5")};
    }
    // Returns the widget inside the popover, or null when there is no popover or it is hidden.
    // Comparing it with a controller tells which menu is open.
    QWidget *shownMenu() const
    {
        JOVePubPopover *popover = engine.popOver();
        return popover && popover->isVisible() ? popover->contentViewController() : nullptr;
    }
};

} // namespace

TEST(SelectionMenu, PlacementAndHostPositions)
{
    struct Case {
        const char *name;
        int x, y, right, bottom;
        QRectF rect;
        bool below;
    };
    // H = 800, m_flTopMargin = 20, m_UseViewTopMargin = 20, w = 248, h = 34.
    const Case cases[] = {
        {"just above the page-top limit opens below, on right", 100, 73, 300, 60, {176, 720, 248, 34}, true},
        {"at the limit opens above, on x", 100, 74, 300, 60, {-24, 726, 248, 34}, false},
        {"further down opens above, on x", 500, 400, 600, 380, {376, 400, 248, 34}, false},
        {"negative x opens above, on right", -10, 400, 600, 380, {476, 400, 248, 34}, false},
    };
    MenuEngine m;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const JOVePubMacView::PopupPlace place = m.engine._popupRect(c.x, c.y, c.right, c.bottom, 248, 34);
        EXPECT_EQ(place.rect, c.rect);
        EXPECT_EQ(place.below, c.below);
        // The host gets the same placement for its own 300 × 300 popup, with the coordinates cut
        // to whole numbers and the arrow type 1 when it opens below, 0 when above.
        const auto host = m.engine._calPopupPosition(c.x, c.y, c.right, c.bottom, 300, 300);
        EXPECT_EQ(host->Width(), 300);
        EXPECT_EQ(host->Height(), 300);
        EXPECT_EQ(host->ArrowType(), c.below ? 1 : 0);
        const QRectF hostRect = m.engine._popupRect(c.x, c.y, c.right, c.bottom, 300, 300).rect;
        EXPECT_EQ(host->X(), int(hostRect.x()));
        EXPECT_EQ(host->Y(), int(hostRect.y()));
    }
}

TEST(SelectionMenu, AnchorsOfSelectionAndAnnotation)
{
    MenuEngine m;
    m.select(100, 200);
    const auto selection = m.engine.selectionAnchor();
    ASSERT_TRUE(selection.has_value());
    // x is 100 + 40 and y is 200 + 60. The last two numbers are the record's 50 and 18 with 40
    // added to each.
    EXPECT_EQ(*selection, (std::array<int, 4>{140, 260, 90, 58}));
    // A record shorter than six fields opens no menu.
    m.engine.arrSelectionCfi = {QStringLiteral("/4/2/1:0"), QStringLiteral("/4/2/1:5"), QStringLiteral("10")};
    EXPECT_FALSE(m.engine.selectionAnchor().has_value());
    // The menu command needs an anchor, so a short record leaves the popover closed.
    m.engine._setDefaultMenuItem();
    EXPECT_EQ(m.shownMenu(), nullptr);

    auto a = std::make_shared<JOVePubAnnotation>();
    a->setX(100);
    a->setY(300);
    a->setWidth(40);
    // x and y are moved as for a selection: 100 + 40 = 140 and 300 + 60 = 360.
    a->setHeight(20);
    // Single page, no web view: the first page.
    EXPECT_EQ(m.engine.annotationAnchor(a, nullptr), (std::array<int, 4>{140, 360, 220, 300}));
    // Spread before counting has ended: x and right are 0.
    m.engine.m_PageType = 1;
    m.engine.m_bLoadFinished = false;
    EXPECT_EQ(m.engine.annotationAnchor(a, nullptr), (std::array<int, 4>{0, 360, 0, 300}));
}

TEST(SelectionMenu, MenusStayInsideTheWindow)
{
    // Selections at the window's edges: the menu and the colour palette
    // slide back inside the window rather than open beyond it.
    struct Case {
        const char *name;
        int x, y;
    };
    // At x = 0 the anchor is 40, so a menu 248 wide would start at 40 - 124 = -84. At x = 990 it
    // would start at 1030 - 124 = 906 and end past 1000.
    const Case cases[] = {
        {"left edge of the left page", 0, 400},
        {"left edge, near the top (opens below)", 0, 30},
        {"right edge", 990, 400},
        {"bottom right corner", 990, 790},
    };
    MenuEngine m;
    // The bounds are taken in screen coordinates, the same as the popover's geometry.
    const QRect window(m.engine.mapToGlobal(QPoint(0, 0)), m.engine.size());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m.select(c.x, c.y);
        m.engine._setDefaultMenuItem();
        ASSERT_EQ(m.shownMenu(), m.engine.mainMenuController);
        EXPECT_TRUE(window.contains(m.engine.popOver()->geometry())) << "menu at " << m.engine.popOver()->x();
        // No default colour is set in this engine, so the button opens the palette instead of
        // making a highlight. The palette has to be placed inside the window anew.
        m.engine.mainMenuController->uAddHighlight->click();
        ASSERT_EQ(m.shownMenu(), m.engine.colorMenuContoller);
        EXPECT_TRUE(window.contains(m.engine.popOver()->geometry())) << "palette at " << m.engine.popOver()->x();
        // Closes the palette, so that the next case starts without an open menu.
        m.engine.popOver()->close();
    }
}

TEST(SelectionMenuPlacement, KeptInsideItsWindow)
{
    QWidget window;
    window.setGeometry(100, 50, 800, 600);
    window.show();
    // The bounds are read back after the window is shown, because a window manager may put it
    // somewhere else than asked.
    const QRect bounds(window.mapToGlobal(QPoint(0, 0)), window.size());
    struct Case {
        const char *name;
        QRect placed;
        QPoint expected;
    };
    // The far edges allow a left of 800 - 250 = 550 and a top of 600 - 36 = 564. A popup of 900
    // can't fit into 800, so its left edge is kept and its right edge runs over.
    const Case cases[] = {
        {"inside stays", QRect(bounds.topLeft() + QPoint(10, 10), QSize(250, 36)), bounds.topLeft() + QPoint(10, 10)},
        {"past the left edge", QRect(bounds.topLeft() + QPoint(-84, 100), QSize(250, 36)),
         bounds.topLeft() + QPoint(0, 100)},
        {"past the right edge", QRect(bounds.topLeft() + QPoint(700, 100), QSize(250, 36)),
         bounds.topLeft() + QPoint(550, 100)},
        {"past the bottom", QRect(bounds.topLeft() + QPoint(10, 590), QSize(250, 36)),
         bounds.topLeft() + QPoint(10, 564)},
        {"wider than the window keeps its left", QRect(bounds.topLeft() + QPoint(-20, -20), QSize(900, 36)),
         bounds.topLeft()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The function answers a top-left position; the size of the popup is not changed by it.
        EXPECT_EQ(JOVePubPopover::keptInside(c.placed, &window), c.expected);
    }
}

TEST(SelectionMenu, MainMenuByKeyboardAndColourChoice)
{
    MenuEngine m;
    m.select(300, 300);
    // Opening the menu also gives the first button the focus, which the arrow keys below depend
    // on.
    m.engine._setDefaultMenuItem();
    ASSERT_NE(m.engine.mainMenuController, nullptr);
    EXPECT_EQ(m.shownMenu(), m.engine.mainMenuController);
    EXPECT_TRUE(m.engine.m_bMenuShow);
    JOVePubPopover *popover = m.engine.popOver();
    EXPECT_EQ(popover->size(), QSize(250, 36)) << "the menu's size and a one-pixel frame";
    EXPECT_EQ(popover->focusWidget(), m.engine.mainMenuController->uAddHighlight);
    // Right twice reaches the dictionary; Return presses it.
    QTest::keyClick(popover, Qt::Key_Right);
    QTest::keyClick(popover, Qt::Key_Right);
    EXPECT_EQ(popover->focusWidget(), m.engine.mainMenuController->uDictionary);
    QTest::keyClick(popover, Qt::Key_Return);
    // Pressing the button sends the selected text to the host and closes the menu, and the
    // engine's own flag must follow the popover.
    EXPECT_TRUE(m.host.has(QStringLiteral("OnSearchMenuSelected:whale")));
    EXPECT_EQ(m.shownMenu(), nullptr);
    EXPECT_FALSE(m.engine.m_bMenuShow);

    // No default colour: the highlight button opens the colour menu.
    m.select(300, 300);
    m.engine._setDefaultMenuItem();
    m.engine.mainMenuController->uAddHighlight->click();
    ASSERT_NE(m.engine.colorMenuContoller, nullptr);
    EXPECT_EQ(m.shownMenu(), m.engine.colorMenuContoller);
    // Escape goes to the popover itself and closes it without a colour being chosen.
    QTest::keyClick(m.engine.popOver(), Qt::Key_Escape);
    EXPECT_EQ(m.shownMenu(), nullptr);

    // Memo with a colour: the host gets the selection, the colour and where to open.
    m.select(300, 300);
    m.engine._setDefaultMenuItem();
    // The memo button has no default colour to use either, so it asks with the same palette. The
    // choice made there must now lead to a memo and not to a highlight.
    m.engine.mainMenuController->uAddMemo->click();
    EXPECT_EQ(m.shownMenu(), m.engine.colorMenuContoller);
    m.engine.colorMenuContoller->uUnderline->click();
    const QStringList memo = m.host.starting(QStringLiteral("OnMemoMenuSelected:"));
    ASSERT_EQ(memo.size(), 1);
    // The anchor is 340, 360, so a popup of 300 × 300 starts at 340 - 150 = 190 and 800 - 360 =
    // 440, with arrow 0 as it opens above. Text and colour follow, and the final 1 stands for the
    // underline.
    EXPECT_EQ(memo.first(), QStringLiteral("OnMemoMenuSelected:190,440,300,300,0:whale:#ff0000:1"));
    EXPECT_EQ(m.engine.strSelectionText, QStringLiteral("whale")) << "the memo is made on the same selection";
}

TEST(SelectionMenu, SameMenuOpenedAgainShowsItsButtons)
{
    // A second selection after the first menu closed (a click on the page, a
    // cancelled memo) brings back the same menu: it must not come up empty.
    MenuEngine m;
    // The first round opens a menu that has not been shown before, and the next two bring it back
    // after a close.
    for (int round = 0; round < 3; ++round) {
        m.select(300, 300);
        m.engine._setDefaultMenuItem();
        ASSERT_EQ(m.shownMenu(), m.engine.mainMenuController) << "round " << round;
        // A visible popover doesn't prove that its content is visible, so the menu and one of its
        // buttons are asked separately. The focus must return to the first button as well.
        EXPECT_TRUE(m.engine.mainMenuController->isVisible()) << "round " << round;
        EXPECT_TRUE(m.engine.mainMenuController->uAddHighlight->isVisible()) << "round " << round;
        EXPECT_EQ(m.engine.popOver()->focusWidget(), m.engine.mainMenuController->uAddHighlight)
            << "round " << round;
        m.engine._closePopupMenu(true);
        EXPECT_EQ(m.shownMenu(), nullptr);
    }
}

TEST(SelectionMenu, DefaultColourDecidesMemoAtOnce)
{
    struct Case {
        const char *name;
        QString color;
        QString expected;
    };
    // A usable default colour skips the palette and goes straight to the host; red alone ends in
    // 1, for an underline. The three-digit form is treated like no colour, and a null expected
    // text marks the cases that must ask.
    const Case cases[] = {
        {"yellow", QStringLiteral("#ffd700"), QStringLiteral("OnMemoMenuSelected:190,440,300,300,0:whale:#ffd700:0")},
        {"red underlines", QStringLiteral("#ff0000"),
         QStringLiteral("OnMemoMenuSelected:190,440,300,300,0:whale:#ff0000:1")},
        {"too short asks", QStringLiteral("#fd0"), QString()},
        {"none asks", QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine and host for each case keep the default colour and the recorded events from
        // carrying over.
        MenuEngine m;
        m.engine.setDefaultAnnotationColor(c.color);
        m.select(300, 300);
        // The command is called directly with no sender, so the main menu need not be open first.
        m.engine._selectMemoColorMenuItem(nullptr);
        if (c.expected.isNull()) {
            EXPECT_EQ(m.host.count(QStringLiteral("OnMemoMenuSelected")), 0);
            EXPECT_EQ(m.shownMenu(), m.engine.colorMenuContoller);
        } else {
            EXPECT_EQ(m.host.starting(QStringLiteral("OnMemoMenuSelected")), QStringList{c.expected});
            EXPECT_EQ(m.shownMenu(), nullptr);
        }
    }
}

TEST(SelectionMenu, ShareSendsTextOnlyWhenThereIsOne)
{
    MenuEngine m;
    m.select(300, 300);
    m.engine._selectShareMenuItem(nullptr);
    ASSERT_NE(m.engine.shareMenuController, nullptr);
    // The share menu opens first, and nothing goes to the host until one of its buttons is
    // pressed.
    EXPECT_EQ(m.shownMenu(), m.engine.shareMenuController);
    m.engine.shareMenuController->uFacebook->click();
    EXPECT_EQ(m.host.starting(QStringLiteral("OnShare")), QStringList{QStringLiteral("OnShareFacebookMenuSelected:whale")});
    EXPECT_EQ(m.shownMenu(), nullptr);

    // The text is empty but not null, while the range record is still complete, so the share menu
    // opens as usual.
    m.select(300, 300, QStringLiteral(""));
    m.engine._selectShareMenuItem(nullptr);
    m.engine.shareMenuController->uTwitter->click();
    // The one event counted is the earlier share of the word; the second button adds none but
    // still closes the menu.
    EXPECT_EQ(m.host.count(QStringLiteral("OnShare")), 1) << "an empty selection shares nothing";
    EXPECT_EQ(m.shownMenu(), nullptr);
}

TEST(SelectionMenu, ChangedColourBecomesTheDefault)
{
    MenuEngine m;
    auto highlight = std::make_shared<JOVePubAnnotation>();
    highlight->setAnnotationId(QStringLiteral("bhl1"));
    highlight->setType(2);
    highlight->setSpineID(QStringLiteral("0"));
    highlight->setColor(QStringLiteral("#ffd700"));
    highlight->setSelectedText(QStringLiteral("Call me Ishmael"));
    // The engine finds the annotation by its id in this list, so both the list and the selected id
    // must be set before the command.
    m.engine.setAnnotation({highlight});
    m.engine.strSelectedAnnotationId = QStringLiteral("bhl1");
    m.engine._selectChgColorMenuItem(nullptr);
    ASSERT_EQ(m.shownMenu(), m.engine.colorMenuContoller);
    m.engine.colorMenuContoller->uGreen->click();
    // One choice has three results: the new default colour, the changed annotation in the engine's
    // list, and a notice to the host with the annotation's id.
    EXPECT_EQ(m.engine.getDefaultAnnotationColor(), QStringLiteral("#228b22"));
    EXPECT_EQ(m.engine.m_arrAnnotation.first()->Color(), QStringLiteral("#228b22"));
    EXPECT_TRUE(m.host.has(QStringLiteral("OnAnnotationInfo:bhl1")));
    EXPECT_EQ(m.shownMenu(), nullptr);

    // The dictionary of an annotation looks up the annotation's text.
    m.engine.strSelectedAnnotationId = QStringLiteral("bhl1");
    m.engine._selectAnnoSearchMenuItem(nullptr);
    EXPECT_TRUE(m.host.has(QStringLiteral("OnSearchMenuSelected:Call me Ishmael")));
    // An unknown id does nothing.
    m.engine.strSelectedAnnotationId = QStringLiteral("bmk9");
    m.engine._selectChgColorMenuItem(nullptr);
    EXPECT_EQ(m.shownMenu(), nullptr);
}

TEST(SelectionMenu, MemoIconSenderAsksHostAndForgetsSelection)
{
    MenuEngine m;
    auto memo = std::make_shared<JOVePubAnnotation>();
    memo->setAnnotationId(QStringLiteral("bmm1"));
    memo->setType(3);
    memo->setSpineID(QStringLiteral("0"));
    memo->setX(100);
    memo->setY(300);
    m.engine.setAnnotation({memo});
    m.select(300, 300);
    QObject icon;
    // The id travels as a dynamic property of the sender, so a bare QObject can take the icon's
    // place.
    icon.setProperty("SelectAnnotationId", QStringLiteral("bmm1"));
    m.engine._selectMemoView(&icon);
    // The popup position comes from the memo and not from the selection: x is 100 + 40 - 150 = -10
    // and y is 800 - 360 = 440. The negative x reaches the host unchanged.
    EXPECT_EQ(m.host.starting(QStringLiteral("OnMemoViewMenuSelected")),
              QStringList{QStringLiteral("OnMemoViewMenuSelected:bmm1:-10,440,300,300,0")});
    // Opening a memo drops the selection, both its text and its range record, so a later command
    // can't act on the old one.
    EXPECT_TRUE(m.engine.strSelectionText.isNull());
    EXPECT_TRUE(m.engine.arrSelectionCfi.isEmpty());
}
