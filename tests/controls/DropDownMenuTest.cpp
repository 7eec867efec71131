/*
 * Drives the drop-down lists in their light, viewer and dark styles and checks layout, marks,
 * highlight, colours and the calls made to a delegate. A list is laid over a host widget and
 * placed under a button; keys go to its inner menu view, while outside clicks land on the overlay.
 * A choice first blinks, then marks the row, reports its index and detaches the overlay. A
 * dismissal detaches it too, but is reported through a different delegate call. Expected
 * rectangles are written as numbers that follow from the host's fixed geometry.
 */
#include "ColorContrast.h"
#include "ControlsTestSupport.h"
#include "DarkTarnoMenuController.h"
#include "DarkTarnoMenuItem.h"
#include "TarnoMenuController.h"
#include "TarnoMenuItemTextFieldCell.h"
#include "TarnoPopupMenuItem.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace ControlsTestSupport;

namespace {

// The screen a list hangs on: an 800 x 600 view with a button.
class Screen : public QWidget {
public:
    // The button's left edge at 100 and its bottom at 50 + 24 = 74 give the (100, 74) corner that
    // the tests expect for a list.
    Screen()
    {
        resize(800, 600);
        button = new QPushButton(this);
        button->setGeometry(100, 50, 80, 24);
    }
    QList<int> keysSeen;
    QPushButton *button = nullptr;

protected:
    // Records the keys that the list let through to its parent. Accepting the event ends its
    // journey here.
    void keyPressEvent(QKeyEvent *event) override
    {
        keysSeen.append(event->key());
        event->accept();
    }
};

// Counts dismissals apart from choices, so that a test can tell which of the two was reported.
// Titles are copied during the call, because the item need not outlive it.
struct Owner : TarnoMenuControllerDelegate {
    QList<int> chosen;
    QStringList chosenTitles;
    int removals = 0;
    void menuItem(TarnoMenuItem *item, int index, TarnoMenuController *) override
    {
        chosen.append(index);
        chosenTitles.append(item->itemTitle());
    }
    void tarnoMenuControllerShouldRemove(TarnoMenuController *) override { ++removals; }
};

// The caller owns the returned controller. Tests declare the Screen before the list, so the list
// is destroyed first, while the view it hangs on still exists.
std::unique_ptr<TarnoMenuController> lightList(Screen &screen, const QStringList &titles, bool viewer = false,
                                               QWidget *button = nullptr)
{
    std::unique_ptr<TarnoMenuController> list(TarnoMenuController::initWithNibName(
        QStringLiteral("TarnoMenuController"), &screen, button ? button : screen.button, viewer));
    for (const QString &title : titles)
        list->addMenuItem(title);
    return list;
}

TEST(TarnoMenuController, SizeAndPlaceUnderTheButton)
{
    Screen screen;
    // An empty nib name yields no controller at all, even with a valid parent and button.
    EXPECT_EQ(TarnoMenuController::initWithNibName(QString(), &screen, screen.button, false), nullptr);

    auto one = lightList(screen, {QStringLiteral("전체")});
    EXPECT_EQ(one->view()->geometry(), screen.rect());
    EXPECT_EQ(one->menuView()->geometry(), QRect(100, 74, 110, 26));
    EXPECT_EQ(one->menuOwner(), screen.button);

    auto three = lightList(screen, {QStringLiteral("전체"), QStringLiteral("EPUB"), QStringLiteral("PDF")}, true);
    // Rows are 27 high and the first starts at -1, so n rows show 27n - 1 pixels: three give 80
    // and the last begins at -1 + 2 * 27 = 53. The viewer style is 130 wide instead of 110.
    EXPECT_EQ(three->menuView()->geometry(), QRect(100, 74, 130, 80));
    const QList<TarnoMenuItem *> items = three->itemViews();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0)->geometry(), QRect(0, -1, 130, 27));
    EXPECT_EQ(items.at(2)->geometry(), QRect(0, 53, 130, 27));
    EXPECT_FALSE(items.at(0)->bottomBorder()->isHidden());
    // The last row has no line below it.
    EXPECT_TRUE(items.at(2)->bottomBorder()->isHidden());
    EXPECT_EQ(items.at(1)->itemTitle(), QStringLiteral("EPUB"));
    EXPECT_EQ(items.at(1)->index(), 1);

    auto *edge = new QPushButton(&screen);
    edge->setGeometry(760, 10, 40, 20);
    auto shifted = lightList(screen, {QStringLiteral("가")}, false, edge);
    // Starting at the button's 760, a width of 110 would end at 870, beyond the host's 800. The
    // left edge therefore becomes 800 - 110 = 690, and the top is still the button's bottom, 10 +
    // 20 = 30.
    EXPECT_EQ(shifted->menuView()->geometry(), QRect(690, 30, 110, 26)) << "moved left to the right edge";

    auto *low = new QPushButton(&screen);
    low->setGeometry(10, 570, 40, 20);
    auto below = lightList(screen, {QStringLiteral("가"), QStringLiteral("나")}, false, low);
    // The list runs from 590 to 643 and so passes the host's bottom at 600: only the horizontal
    // position is corrected.
    EXPECT_EQ(below->menuView()->geometry(), QRect(10, 590, 110, 53)) << "nothing moves it up";
}

// A parentless widget would become a top-level window if it were shown, so the overlay has to
// remain hidden. Without a button the list sits at the origin, but rows are still added and
// measured.
TEST(TarnoMenuController, WithoutAParentViewNoWindowOpens)
{
    std::unique_ptr<TarnoMenuController> list(
        TarnoMenuController::initWithNibName(QStringLiteral("TarnoMenuController"), nullptr, nullptr, false));
    ASSERT_NE(list, nullptr);
    list->addMenuItem(QStringLiteral("가"));
    EXPECT_FALSE(list->view()->isVisible());
    EXPECT_EQ(list->menuView()->geometry(), QRect(0, 0, 110, 26));
}

TEST(TarnoMenuController, LongTitlesWidenTheList)
{
    Screen screen;
    const QString title = QStringLiteral("아주 긴 제목의 필터 항목 이름");
    auto list = lightList(screen, {title});
    // The title's width plus 24 counts once it exceeds 105, and 5 more are added for the list
    // itself. Short titles thus end at the usual 110.
    const int expected = std::max(105, TarnoMenuController::measuredTitleWidth(title, 13) + 24) + 5;
    EXPECT_GT(expected, 110);
    EXPECT_EQ(list->menuView()->width(), expected);
}

TEST(TarnoMenuController, MarkingTwiceKeepsTheTitleWidth)
{
    Screen screen;
    auto list = lightList(screen, {QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")});
    list->selectItemAtIndex(1);
    // Rows added after a mark was set must not disturb it, nor may the repeated marking below
    // shift the title again.
    list->addMenuItem(QStringLiteral("라"));
    list->addMenuItem(QStringLiteral("마"));
    list->selectItemAtIndex(1);
    list->selectItemAtIndex(1);
    const QList<TarnoMenuItem *> items = list->itemViews();
    const QWidget *container = items.at(1)->textFieldContainer();
    // Marking moves the title from 4 to 16 and takes the same 12 pixels off its width, so its
    // right edge stays 4 pixels inside the container. A second shift would show up here as 28.
    EXPECT_EQ(items.at(1)->titleLabel()->geometry(), QRect(16, 0, container->width() - 20, container->height()));
    EXPECT_EQ(items.at(0)->titleLabel()->geometry(), QRect(4, 0, container->width() - 8, container->height()));
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(items.at(i)->isSelected(), i == 1) << i;
    EXPECT_FALSE(items.at(1)->checkMark()->isHidden());
    EXPECT_EQ(rgbOf(items.at(1)->titleColor()), 0x00A4F7u);

    // There are five rows by now, so valid indexes run from 0 to 4; both calls miss on either
    // side.
    list->selectItemAtIndex(7);
    list->selectItemAtIndex(-1);
    EXPECT_TRUE(items.at(1)->isSelected()) << "an index out of range changes nothing";
}

struct KeyStep {
    int key;
    int highlighted; // -1 for none
};

struct KeyCase {
    const char *name;
    QList<KeyStep> steps;
};

class MenuKeys : public ::testing::TestWithParam<KeyCase> {};

// Each case begins with a new list and nothing highlighted. The first Up then goes to the last row
// and the first Down to the first; at either end a further press stays where it is.
TEST_P(MenuKeys, MoveTheHighlightWithoutWrapping)
{
    Screen screen;
    auto list = lightList(screen, {QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")});
    for (const KeyStep &step : GetParam().steps) {
        sendKey(list->menuView(), step.key);
        TarnoMenuItem *item = list->highlightedMenuItem();
        EXPECT_EQ(item ? item->index() : -1, step.highlighted) << "after key " << step.key;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeys,
    ::testing::Values(KeyCase{"upFromNothingIsLast", {{Qt::Key_Up, 2}, {Qt::Key_Up, 1}, {Qt::Key_Up, 0}, {Qt::Key_Up, 0}}},
                      KeyCase{"downFromNothingIsFirst", {{Qt::Key_Down, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 2}}},
                      KeyCase{"leftAndRightActAsUpAndDown", {{Qt::Key_Right, 0}, {Qt::Key_Right, 1}, {Qt::Key_Left, 0}}},
                      KeyCase{"letterChangesNothing", {{Qt::Key_Down, 0}, {Qt::Key_A, 0}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Return needs a highlighted row to act on: without one no blink starts and the overlay stays
// attached. Escape takes the overlay off its parent and reports a removal, without a choice.
TEST(TarnoMenuController, ReturnWithoutHighlightDoesNothingAndEscapeDismisses)
{
    Screen screen;
    auto list = lightList(screen, {QStringLiteral("가"), QStringLiteral("나")});
    Owner owner;
    list->setDelegate(&owner);
    sendKey(list->menuView(), Qt::Key_Return);
    EXPECT_FALSE(list->itemViews().at(0)->isBlinking());
    EXPECT_FALSE(list->itemViews().at(1)->isBlinking());
    EXPECT_EQ(list->view()->parentWidget(), &screen);

    sendKey(list->menuView(), Qt::Key_Escape);
    EXPECT_EQ(owner.removals, 1);
    EXPECT_TRUE(owner.chosen.isEmpty());
    EXPECT_EQ(list->view()->parentWidget(), nullptr);
}

// An unused key climbs from the menu view through its parents to the host, where keysSeen picks it
// up. A digit with the keypad modifier is consumed on the way and leaves the highlight alone.
TEST(TarnoMenuController, LettersTravelOnAndKeypadDigitsAreSwallowed)
{
    Screen screen;
    auto list = lightList(screen, {QStringLiteral("가")});
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
    QApplication::sendEvent(list->menuView(), &letter);
    EXPECT_EQ(screen.keysSeen, QList<int>{Qt::Key_K});

    QKeyEvent digit(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5"));
    QApplication::sendEvent(list->menuView(), &digit);
    EXPECT_EQ(screen.keysSeen, QList<int>{Qt::Key_K});
    EXPECT_EQ(list->highlightedMenuItem(), nullptr);
}

TEST(TarnoMenuController, ClickOutsideDismissesAndNeverReachesTheButton)
{
    Screen screen;
    screen.show();
    auto list = lightList(screen, {QStringLiteral("가")});
    Owner owner;
    list->setDelegate(&owner);
    QSignalSpy clicks(screen.button, &QPushButton::clicked);
    // The overlay covers the whole host, so a click at the button's position hits the overlay. The
    // button must not react as well, or the click that closes a list would also press what lies
    // beneath.
    QTest::mouseClick(list->view(), Qt::LeftButton, Qt::NoModifier, screen.button->geometry().center());
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(owner.removals, 1);
    EXPECT_TRUE(owner.chosen.isEmpty());
    EXPECT_EQ(list->view()->parentWidget(), nullptr);
}

TEST(TarnoMenuController, ClickInsideTheListIsNoDismissal)
{
    Screen screen;
    screen.show();
    auto list = lightList(screen, {QStringLiteral("가")});
    Owner owner;
    list->setDelegate(&owner);
    // The list's lower right corner is (209, 99), so this point is (208, 98), just inside. The
    // press goes straight to the overlay, which must compare the position with the list's
    // rectangle instead of relying on a row to take the click.
    const QPoint inList = list->menuView()->geometry().bottomRight() - QPoint(1, 1);
    QMouseEvent press(QEvent::MouseButtonPress, inList, list->view()->mapToGlobal(inList), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->view(), &press);
    EXPECT_EQ(owner.removals, 0);
}

// The ticks are called by hand and no event loop runs in between, so the result does not depend on
// the blink interval. doSelect makes the first tick itself, three more finish the two blinks, and
// the fifth marks the row and reports it.
TEST(TarnoMenuItem, BlinksTwiceThenMarksAndReports)
{
    Screen screen;
    auto list = lightList(screen, {QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")});
    Owner owner;
    list->setDelegate(&owner);
    TarnoMenuItem *item = list->itemViews().at(1);
    item->doSelect();
    const quint32 expected[] = {0x00A4F7, 0xFAFAFA, 0x00A4F7, 0xFAFAFA};
    EXPECT_EQ(rgbOf(item->titleColor()), expected[0]) << "first tick at once";
    for (int tick = 1; tick < 4; ++tick) {
        item->blinkTime();
        EXPECT_EQ(rgbOf(item->titleColor()), expected[tick]) << "tick " << tick;
        // Nothing may be reported while the title is still blinking.
        EXPECT_TRUE(owner.chosen.isEmpty());
    }
    item->blinkTime();
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(rgbOf(item->titleColor()), 0x00A4F7u);
    EXPECT_EQ(owner.chosen, QList<int>{1});
    EXPECT_EQ(owner.chosenTitles, QStringList{QStringLiteral("나")});
    EXPECT_EQ(owner.removals, 0) << "a choice reports no dismissal";
    EXPECT_FALSE(item->isBlinking());
    // The overlay is gone after a choice as well, although no removal was reported.
    EXPECT_EQ(list->view()->parentWidget(), nullptr);
}

TEST(TarnoMenuItem, ReturnChoosesTheHighlightedItemAfterTheBlink)
{
    // The interval is static and shared by all items, so it is set back to 70 before the test
    // ends. The wait uses EXPECT, not ASSERT, so that a timeout cannot skip that step.
    TarnoMenuItem::setBlinkInterval(1);
    Screen screen;
    auto list = lightList(screen, {QStringLiteral("가"), QStringLiteral("나")});
    Owner owner;
    list->setDelegate(&owner);
    sendKey(list->menuView(), Qt::Key_Down);
    sendKey(list->menuView(), Qt::Key_Down);
    // Two presses of Down have reached index 1; Key_Enter is the keypad's key and has to choose
    // like Return.
    sendKey(list->menuView(), Qt::Key_Enter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !owner.chosen.isEmpty(); }, 2000));
    TarnoMenuItem::setBlinkInterval(70);
    EXPECT_EQ(owner.chosen, QList<int>{1});
}

TEST(TarnoMenuItem, OwnerMayDropTheListFromTheChoice)
{
    TarnoMenuItem::setBlinkInterval(1);
    Screen screen;
    // release() gives up ownership because the delegate deletes the list itself; a unique_ptr
    // would delete it a second time.
    TarnoMenuController *list = lightList(screen, {QStringLiteral("가")}).release();
    struct Dropper : TarnoMenuControllerDelegate {
        TarnoMenuController *list = nullptr;
        int index = -1;
        void menuItem(TarnoMenuItem *, int i, TarnoMenuController *) override
        {
            index = i;
            // The list goes away in the middle of its own callback, so neither the item nor the
            // controller may touch its members once menuItem returns.
            delete list;
        }
    } dropper;
    dropper.list = list;
    list->setDelegate(&dropper);
    list->itemViews().at(0)->doSelect();
    EXPECT_TRUE(QTest::qWaitFor([&] { return dropper.index == 0; }, 2000));
    // At an interval of 1 ms, 20 ms leave time for a leftover tick or deferred call to run into
    // the deleted list within this test.
    QTest::qWait(20);
    TarnoMenuItem::setBlinkInterval(70);
}

TEST(TarnoMenuItem, HoverColoursInBothStyles)
{
    Screen screen;
    auto plain = lightList(screen, {QStringLiteral("가")});
    TarnoMenuItem *item = plain->itemViews().at(0);
    sendEnter(item);
    EXPECT_TRUE(item->isHighlighted());
    // In the plain style the pointer changes both colours: the ground turns lighter and the title
    // dark. Leaving restores the slate ground and the near-white title.
    EXPECT_EQ(rgbOf(item->textFieldContainer()->palette().color(QPalette::Window)), 0x91A2B6u);
    EXPECT_EQ(rgbOf(item->titleColor()), 0x0A1B2Au);
    sendLeave(item);
    EXPECT_EQ(rgbOf(item->textFieldContainer()->palette().color(QPalette::Window)), 0x617A97u);
    EXPECT_EQ(rgbOf(item->titleColor()), 0xFAFAFAu);

    auto viewer = lightList(screen, {QStringLiteral("가")}, true);
    TarnoMenuItem *viewerItem = viewer->itemViews().at(0);
    sendEnter(viewerItem);
    // The viewer style keeps its slate ground under the pointer, so the darker title alone shows
    // the hover.
    EXPECT_EQ(rgbOf(viewerItem->textFieldContainer()->palette().color(QPalette::Window)), 0x617A97u);
    EXPECT_EQ(rgbOf(viewerItem->titleColor()), 0x0A1B2Au);
}

TEST(TarnoMenuItem, TheMarkedTitleReadsInBothStylesAlsoUnderThePointer)
{
    // The marked title keeps its blue; its ground lets it read.
    Screen screen;
    for (bool viewer : {false, true}) {
        auto list = lightList(screen, {QStringLiteral("전체"), QStringLiteral("EPUB")}, viewer);
        list->selectItemAtIndex(1);
        TarnoMenuItem *marked = list->itemViews().at(1);
        // The lambda reads both colours anew at each call, so the same check covers the row before
        // and after the pointer enters.
        const auto ratio = [marked] {
            return ColorContrast::ratio(marked->titleColor(), marked->textFieldContainer()->palette().color(QPalette::Window));
        };
        EXPECT_EQ(rgbOf(marked->titleColor()), 0x00A4F7u);
        EXPECT_GE(ratio(), ColorContrast::LegibleRatio) << "viewer style " << viewer;
        sendEnter(marked);
        EXPECT_GE(ratio(), ColorContrast::LegibleRatio) << "under the pointer, viewer style " << viewer;
        // The pointer leaves before the mark moves on, so the ground checked below is the resting
        // one and not a hover colour.
        sendLeave(marked);
        list->selectItemAtIndex(0);
        EXPECT_EQ(rgbOf(marked->textFieldContainer()->palette().color(QPalette::Window)), 0x617A97u)
            << "unmarked, the slate again";
    }
}

TEST(TarnoMenuItemTextFieldCell, CentresTheTextVertically)
{
    TarnoMenuItemTextFieldCell cell;
    const int h = cell.fontMetrics().height();
    // The bounds are 10 pixels higher than a line of text, which puts 5 above it and 5 below.
    EXPECT_EQ(cell.titleRectForBounds(QRect(0, 0, 100, h + 10)), QRect(0, 5, 100, h));
}

std::unique_ptr<DarkTarnoMenuController> darkList(Screen &screen, const QStringList &titles)
{
    std::unique_ptr<DarkTarnoMenuController> list(DarkTarnoMenuController::initWithNibName(
        QStringLiteral("DarkTarnoMenuController"), &screen, screen.button));
    for (const QString &title : titles)
        list->addMenuItem(title);
    return list;
}

// The empty title becomes a separator at index 3, splitting the rows into a group of 0 to 2 and a
// group of 4 and 5. Indexes count the separator too.
const QStringList kSortTitles{"A", "B", "C", "", "D", "E"};

TEST(DarkTarnoMenuController, SizeOfRowsAndSeparators)
{
    Screen screen;
    auto list = darkList(screen, {"제목", "저자", "출판사", "구매일", "최근", "", "오름차순", "내림차순"});
    // Seven titled rows of 25, one separator of 4 and 3 pixels above the first row make 182. The
    // separator starts at 3 + 5 * 25 = 128, and the last row at 128 + 4 + 25 = 157.
    EXPECT_EQ(list->menuView()->geometry(), QRect(100, 74, 124, 182));
    EXPECT_EQ(rgbOf(list->menuView()->palette().color(QPalette::Window)), 0x091B2Bu);
    const QList<TarnoMenuItem *> items = list->itemViews();
    EXPECT_EQ(items.at(0)->geometry(), QRect(0, 3, 119, 25));
    EXPECT_EQ(items.at(5)->geometry(), QRect(0, 128, 119, 4));
    EXPECT_EQ(items.at(7)->geometry(), QRect(0, 157, 119, 25));
    EXPECT_EQ(items.at(5)->itemType(), 1);
    EXPECT_EQ(items.at(4)->itemType(), 0);

    // The last argument turned off leaves the menu view without its own fill, unlike the list made
    // above.
    std::unique_ptr<DarkTarnoMenuController> plain(DarkTarnoMenuController::initWithNibName(
        QStringLiteral("DarkTarnoMenuController"), &screen, screen.button, false));
    EXPECT_FALSE(plain->menuView()->autoFillBackground()) << "made the light way: no background of its own";
}

// Marking a row clears the mark only within its own group, so a field and a direction can be
// marked together. Choosing 1 clears 0 but not 5; choosing 4 clears 5 but not 1.
TEST(DarkTarnoMenuController, GroupsKeepTheirOwnMarks)
{
    Screen screen;
    auto list = darkList(screen, kSortTitles);
    const QList<TarnoMenuItem *> items = list->itemViews();
    list->selectItemAtIndex(0);
    list->selectItemAtIndex(5);
    list->selectItemAtIndex(1);
    EXPECT_TRUE(items.at(1)->isSelected());
    EXPECT_FALSE(items.at(0)->isSelected());
    EXPECT_FALSE(items.at(2)->isSelected());
    EXPECT_TRUE(items.at(5)->isSelected()) << "the other group keeps its mark";
    list->selectItemAtIndex(4);
    EXPECT_TRUE(items.at(4)->isSelected());
    EXPECT_FALSE(items.at(5)->isSelected());
    EXPECT_TRUE(items.at(1)->isSelected());
    list->selectItemAtIndex(3);
    EXPECT_FALSE(items.at(3)->isSelected()) << "a separator is never marked";
}

TEST(DarkTarnoMenuController, MarkedTitleMovesOnceFromItsFittedWidth)
{
    Screen screen;
    auto list = darkList(screen, kSortTitles);
    TarnoMenuItem *item = list->itemViews().at(1);
    const int fitted = TarnoMenuController::measuredTitleWidth(QStringLiteral("B"), 13);
    list->selectItemAtIndex(1);
    list->selectItemAtIndex(1);
    EXPECT_EQ(item->titleLabel()->x(), 20);
    // The marked title starts at 20 and is 3 wider than its text; unmarked it starts at 4 and is 6
    // wider. Both widths derive from the measured text, so marking twice must not add up.
    EXPECT_EQ(item->titleLabel()->width(), fitted + 3);
    // The expected colour comes from the same contrast helper, since the plain blue is adjusted to
    // read on the dark ground.
    EXPECT_EQ(item->titleColor(), ColorContrast::legibleOn(QColor(0x00, 0x6D, 0xD3), QColor(0x09, 0x1B, 0x2B)));
    list->selectItemAtIndex(0);
    EXPECT_EQ(item->titleLabel()->x(), 4);
    EXPECT_EQ(item->titleLabel()->width(), fitted + 6);
}

TEST(DarkTarnoMenuController, EveryTitleReadsOnTheDarkGroundMarkedOrUnderThePointer)
{
    Screen screen;
    auto list = darkList(screen, kSortTitles);
    list->selectItemAtIndex(1);
    // Index 0 is an unmarked row and 1 the marked one, which with the pointer on and off gives
    // four combinations.
    for (const int index : {0, 1}) {
        TarnoMenuItem *item = list->itemViews().at(index);
        for (const bool pointer : {false, true}) {
            item->setHighlighted(pointer);
            EXPECT_GE(ColorContrast::ratio(item->titleColor(), QColor(0x09, 0x1B, 0x2B)), ColorContrast::LegibleRatio)
                << "item " << index << (pointer ? " under the pointer" : "");
        }
        item->setHighlighted(false);
    }
}

TEST(DarkTarnoMenuController, SeparatorsTakeNoHighlightAndReportTheirIndex)
{
    Screen screen;
    auto list = darkList(screen, kSortTitles);
    Owner owner;
    list->setDelegate(&owner);
    list->highlightItemAtIndex(3);
    EXPECT_EQ(list->highlightedMenuItem(), nullptr);
    // With nothing highlighted, Down starts at the first row.
    sendKey(list->menuView(), Qt::Key_Down);
    EXPECT_EQ(list->highlightedMenuItem(), list->itemViews().at(0));
    // Aiming at the separator also drops the highlight from row 0. Up then lands on the last row,
    // 5; had row 0 kept its highlight, Up would have stayed there.
    list->highlightItemAtIndex(3);
    sendKey(list->menuView(), Qt::Key_Up);
    EXPECT_EQ(list->highlightedMenuItem(), list->itemViews().at(5));

    TarnoMenuItem *titled = list->itemViews().at(4);
    list->selectItemAtIndex(4);
    sendEnter(titled);
    // The pointer's colour takes precedence over the mark's while it is on the row.
    EXPECT_EQ(rgbOf(titled->titleColor()), 0x1091F4u);
    sendLeave(titled);
    EXPECT_EQ(titled->titleColor(), ColorContrast::legibleOn(QColor(0x00, 0x6D, 0xD3), QColor(0x09, 0x1B, 0x2B)))
        << "the marked colour again";

    TarnoMenuItem *separator = list->itemViews().at(3);
    separator->doSelect();
    // With the tick made by doSelect these are five, as for a titled row. A separator cannot be
    // marked, yet it still reports its index and closes the list.
    for (int tick = 0; tick < 4; ++tick)
        separator->blinkTime();
    EXPECT_EQ(owner.chosen, QList<int>{3});
    EXPECT_EQ(list->view()->parentWidget(), nullptr);
}

// This item uses the same two grounds as a plain list row, but they are read from its title label.
TEST(TarnoPopupMenuItem, HoverColoursBehindTheTitle)
{
    TarnoPopupMenuItem item;
    item.resize(120, 27);
    EXPECT_TRUE(item.title().isEmpty());
    item.setItemTitle(QStringLiteral("목차"));
    EXPECT_EQ(item.title(), QStringLiteral("목차"));
    sendEnter(&item);
    EXPECT_EQ(rgbOf(item.itemTitleLabel->palette().color(QPalette::Window)), 0x91A2B6u);
    sendLeave(&item);
    EXPECT_EQ(rgbOf(item.itemTitleLabel->palette().color(QPalette::Window)), 0x617A97u);
}

} // namespace
