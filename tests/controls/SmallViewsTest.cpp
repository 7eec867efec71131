/*
 * Checks a set of small widgets and helper functions, each in its own test with its own widgets.
 * Layout rules are compared as plain rectangles or colours, and a few are confirmed by a pixel
 * from a grab. Tests of event routing send real wheel or mouse events and count what arrives at
 * WheelCounter or PressCounter. The infinite clip view and the eliding label finish part of their
 * work later, so those tests run the event loop before reading the result.
 */
#include "AuthorPublishingTableRowView.h"
#include "ControlsTestSupport.h"
#include "DisabledSubViews.h"
#include "EbookPurchaseListTableView.h"
#include "ElidingLabel.h"
#include "InfiniteClipView.h"
#include "InfiniteDocumentView.h"
#include "OrvelCustomeScrollView.h"
#include "OrvelMoveableView.h"
#include "OrvelMoveableWindow.h"
#include "OrvelUnSelectableTextView.h"
#include "TarnoTableRowView.h"
#include "VCenterTextFieldCell.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace ControlsTestSupport;

namespace {

// With bounds 40 high and text 16 high, type 1 starts at (40 - 16) / 2 = 12 and type 2 at 40 - 16
// - 2 = 22. Both rectangles keep the bottom edge, so the height shrinks by the same amount. An
// unknown type such as 7 behaves like type 0.
TEST(VCenterTextFieldCell, PlacesTheTextByType)
{
    const struct {
        int type;
        QRect expected;
    } cases[] = {{0, QRect(0, 0, 100, 40)}, {1, QRect(0, 12, 100, 28)}, {2, QRect(0, 22, 100, 18)},
                 {7, QRect(0, 0, 100, 40)}};
    for (const auto &c : cases)
        EXPECT_EQ(VCenterTextFieldCell::titleRectForBounds(QRect(0, 0, 100, 40), 16, c.type), c.expected) << c.type;

    VCenterTextFieldCell cell;
    EXPECT_EQ(cell.alingType(), 0);
    cell.setText(QStringLiteral("12"));
    cell.resize(60, 40);
    cell.setAlingType(2);
    // The real text height depends on the font, so the expected top is computed from it rather
    // than written as a number.
    const int h = cell.textHeight();
    EXPECT_EQ(cell.titleRectForBounds(cell.rect()).top(), 40 - h - 2);
    EXPECT_EQ(cell.textFormat(), Qt::PlainText);
}

// An enclosing widget that counts the wheel events it gets.
class WheelCounter : public QWidget {
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheels;
        // Accepting ends the event's way up the parents.
        event->accept();
    }
};

// One wheel notch towards the user: 120 units of an eighth of a degree, negative for down. The
// caller keeps the event in a local variable, because sendEvent does not take ownership as
// postEvent would.
QWheelEvent wheelDown(QWidget *target)
{
    const QPointF at(10, 10);
    return QWheelEvent(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
}

// The view both scrolls and passes the event outward, and the outer widget must see it exactly
// once. The content is 2000 high in a view of 100, so there is always room to scroll.
TEST(OrvelCustomeScrollView, WheelScrollsAndReachesTheEnclosingViewOnce)
{
    WheelCounter outer;
    outer.resize(200, 200);
    auto *scroll = new OrvelCustomeScrollView(&outer);
    scroll->setGeometry(0, 0, 200, 100);
    auto *content = new QWidget;
    content->resize(180, 2000);
    scroll->setWidget(content);
    outer.show();

    QWheelEvent first = wheelDown(scroll->viewport());
    QApplication::sendEvent(scroll->viewport(), &first);
    EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
    EXPECT_EQ(outer.wheels, 1);

    // Back to the top first, so that a value of 0 after the second event proves that nothing
    // scrolled.
    scroll->verticalScrollBar()->setValue(0);
    scroll->setIsDisableScroll(true);
    QWheelEvent second = wheelDown(scroll->viewport());
    QApplication::sendEvent(scroll->viewport(), &second);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    EXPECT_EQ(outer.wheels, 1) << "a disabled view passes nothing on";
}

TEST(DisabledSubViews, DirectChildrenOnly)
{
    QWidget root;
    root.resize(300, 300);
    auto *child = new QWidget(&root);
    child->setGeometry(0, 0, 100, 100);
    auto *grandchild = new QPushButton(child);
    auto *second = new QWidget(&root);
    second->setGeometry(50, 50, 100, 100);

    EXPECT_TRUE(containsSubView(&root, child));
    EXPECT_FALSE(containsSubView(&root, grandchild));
    EXPECT_TRUE(isSubviewOfView(child, &root));
    EXPECT_FALSE(isSubviewOfView(grandchild, &root));

    // Point (60, 60) lies in both children. The lookup returns the one created first, which is the
    // lower one, whereas QWidget::childAt would give the topmost.
    EXPECT_EQ(hitTestt(&root, QPoint(60, 60)), child) << "first in stacking order";
    // The root is never shown, so the lookup cannot depend on children being on screen; an
    // explicit hide is what takes one out.
    child->hide();
    EXPECT_EQ(hitTestt(&root, QPoint(60, 60)), second);
    // Only the hidden child covers (10, 10), since the second starts at (50, 50). The root itself
    // is not returned.
    EXPECT_EQ(hitTestt(&root, QPoint(10, 10)), nullptr);
    child->show();

    auto *edit = new QLineEdit(second);
    auto *plain = new QWidget(second);
    // Three levels below the root, which shows that setEnabledd descends through plain widgets
    // although it leaves them enabled.
    auto *deepButton = new QPushButton(plain);
    setEnabledd(&root, false);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(deepButton->isEnabled());
    EXPECT_TRUE(plain->isEnabled()) << "only controls are switched";
    // Needed before the next function is tried: a control disabled explicitly stays disabled when
    // its parent is enabled again.
    setEnabledd(&root, true);
    // Unlike setEnabledd, this one also switches plain widgets such as the second child.
    ssetEnabled(&root, false);
    EXPECT_FALSE(second->isEnabled());
    EXPECT_FALSE(grandchild->isEnabled());
    ssetEnabled(&root, true);
    EXPECT_TRUE(grandchild->isEnabled());
}

// Three rows of 30 fill 90 pixels, yet the stripes go on to the end of the clip. Rows with odd
// index are striped, so they start at 30, 90 and 150, the last two below the data.
TEST(EbookPurchaseListTableView, StripesReachBelowTheLastRow)
{
    EbookPurchaseListTableView table;
    QStandardItemModel model(3, 1);
    table.setModel(&model);
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    table.verticalHeader()->setDefaultSectionSize(30);
    table.setShowGrid(false);
    table.resize(200, 184);
    table.show();
    const QRect clip(0, 0, 200, 180);
    EXPECT_TRUE(table.stripeRects(clip).isEmpty()) << "no alternate colour, no stripes";

    table.setAlternateBackgroundColor(QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(table.stripeRects(clip),
              (QList<QRect>{QRect(0, 30, 200, 30), QRect(0, 90, 200, 30), QRect(0, 150, 200, 30)}));

    table.setShowGrid(true);
    EXPECT_EQ(table.stripePitch(), 32) << "2 taller with grid lines";

    // With a pitch of 32 the stripe of index 5 starts at 5 * 32 = 160, so this pixel lies on its
    // first line.
    const QImage image = table.viewport()->grab().toImage();
    EXPECT_EQ(rgbOf(image.pixelColor(100, 160)), 0x102030u);
}

// Outside edit mode the selection decides the fill; in edit mode the separate mark does. The two
// are set to opposite values each time, so a check cannot pass by reading the wrong one.
TEST(TableRowViews, FillFollowsSelectionOrMark)
{
    TarnoTableRowView row;
    EXPECT_EQ(row.fillColor(), QColor(Qt::transparent));
    row.setSelected(true);
    EXPECT_EQ(rgbOf(row.fillColor()), 0x5E656Fu);
    row.setEditeModeCell(true);
    EXPECT_FALSE(row.drawsSelected()) << "edit mode follows only the mark";
    row.setSelectedCell(true);
    row.setSelected(false);
    EXPECT_TRUE(row.drawsSelected());
    row.setAlternatingNo(1);
    EXPECT_EQ(row.alternatingNo(), 1);

    // Shares the selected colour with the other row view but has an opaque fill of its own when
    // unselected.
    AuthorPublishingTableRowView shelf;
    EXPECT_EQ(rgbOf(shelf.fillColor()), 0x1F2E3Du);
    shelf.setSelected(true);
    EXPECT_EQ(rgbOf(shelf.fillColor()), 0x5E656Fu);
}

// A button underneath that counts its presses.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

// The text view covers the whole widget behind it, so a press counted there must have passed
// through.
TEST(OrvelUnSelectableTextView, ClicksGoToTheViewBehind)
{
    PressCounter behind;
    behind.resize(200, 100);
    auto *text = new OrvelUnSelectableTextView(&behind);
    text->setGeometry(0, 0, 200, 100);
    text->setPlainText(QStringLiteral("제1장"));
    behind.show();
    EXPECT_EQ(behind.childAt(50, 50), nullptr) << "the text view is never the target";
    // Sent to the window rather than to a widget, so that Qt's own search for the target is what
    // gets tested. The window handle exists because the widget was shown.
    QTest::mouseClick(behind.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(behind.presses, 1);
}

TEST(OrvelMoveableViews, MoveTheWindowAndShowAHand)
{
    OrvelMoveableView view;
    EXPECT_EQ(view.backgroundColor(), QColor(Qt::transparent));
    EXPECT_TRUE(view.isMouseDownCanMoveWindow());
    EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
    view.resize(20, 20);
    view.setBackgroundColor(QColor(0x33, 0x44, 0x55));
    EXPECT_EQ(rgbOf(view.grab().toImage().pixelColor(5, 5)), 0x334455u);
    OrvelMoveableWindow window;
    EXPECT_TRUE(window.isMovableByWindowBackground());
}

// A document that counts its layouts.
class CountingDocument : public QWidget, public InfiniteDocumentView {
public:
    int layouts = 0;
    void layoutDocumentView() override { ++layouts; }
};

// The centred origin is (2000 - 200) / 2 = 900 on both axes. Scrolling only schedules the
// recentre; the jump happens when the event loop runs.
TEST(InfiniteClipView, RecentresOnTheNextTurnOnlyNearAnEdge)
{
    InfiniteClipView clip;
    clip.resize(200, 200);
    auto *document = new CountingDocument;
    document->resize(2000, 2000);
    clip.setDocumentView(document);
    EXPECT_GT(document->layouts, 0);
    EXPECT_TRUE(clip.recenterScheduled()) << "at the document's corner";
    QApplication::processEvents();
    EXPECT_EQ(clip.bounds().topLeft(), QPointF(900, 900));

    // 500 is the last position that is still left alone; one pixel less triggers a recentre.
    clip.scrollToPoint(QPointF(500, 900));
    EXPECT_TRUE(clip.internal_clipRecenterOffset().isNull());
    EXPECT_FALSE(clip.recenterScheduled());

    clip.scrollToPoint(QPointF(499, 900));
    // The offset is the centre minus the position, 900 - 499 = 401. The y axis is already centred
    // and adds nothing.
    EXPECT_EQ(clip.internal_clipRecenterOffset(), QPointF(401, 0));
    EXPECT_TRUE(clip.recenterScheduled());
    EXPECT_EQ(clip.bounds().topLeft(), QPointF(499, 900)) << "never inside the request";
    // Asks again while a recentre is pending; the origin below must still contain the 401 just
    // once.
    clip.internal_scheduleRecenter();
    QTest::qWait(1);
    QApplication::processEvents();
    EXPECT_FALSE(clip.recenterScheduled());
    EXPECT_EQ(clip.bounds().topLeft(), QPointF(900, 900));
    // The document moves against the view by the sum of the offsets: x is -900 - 401 = -1301,
    // while y has only the first -900.
    EXPECT_EQ(clip.documentBoundsOrigin(), QPointF(-900 - 401, -900)) << "both recentres moved the document";
}

// text() keeps what was set and shownText() gives what fits, so callers can still read the full
// title. The long text must not force the layout to widen the bar.
TEST(ElidingLabel, ALongTextInANarrowLayoutEndsInAnEllipsisAndKeepsTheWholeText)
{
    QWidget bar;
    auto *layout = new QHBoxLayout(&bar);
    auto *label = new ElidingLabel;
    auto *button = new QPushButton(QStringLiteral("Back"));
    layout->addWidget(button);
    layout->addWidget(label);
    const QString whole = QStringLiteral("A title far too long for the bar it stands in, ").repeated(6);
    label->setText(whole);
    bar.resize(300, 40);
    bar.show();
    // Showing the bar and running the events lets the layout assign the label's width, on which
    // the eliding depends.
    QApplication::processEvents();
    // The layout keeps the label inside the bar beside the button.
    EXPECT_LE(label->geometry().right(), bar.width());
    EXPECT_EQ(label->text(), whole);
    EXPECT_TRUE(label->isElided());
    const QString shown = label->shownText();
    // U+2026 is a single character, not three dots.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    // Given room, the whole text shows.
    label->setText(QStringLiteral("Short"));
    // A new text must be measured afresh, otherwise the label would go on reporting the earlier
    // elided state.
    QApplication::processEvents();
    EXPECT_FALSE(label->isElided());
    EXPECT_EQ(label->shownText(), QStringLiteral("Short"));
}

} // namespace
