/*
 * Sends synthetic key, mouse and wheel events to a keyboard view and checks the notifications it
 * posts in answer. A recorder subscribes to one view and keeps each notification's name and
 * payload in order, while a parent widget catches the keys the view lets through. A key is thus
 * expected either in the recorder or at the parent, not in both.
 */
#include "BaseKeyboardView.h"

#include "NotificationCenter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A parent that records the keys that travel up to it.
class KeyCatcher : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Accepting the key ends its journey here, so one press is recorded once.
        keys.append(event->key());
        event->accept();
    }
};

struct Posted {
    QString name;
    QString from;
    ViewerEvent evt;
};

// Records what one keyboard view posts.
class PostRecorder {
public:
    // The observer is added without a name but with the view as sender, so key, drag and wheel
    // notifications of that view all land in one list, in the order they were posted.
    explicit PostRecorder(const BaseKeyboardView *view)
    {
        NotificationCenter::defaultCenter().addObserver(this, QString(), view, [this](const Notification &n) {
            posted.append({n.name, n.userInfo.value(QStringLiteral("from")).toString(),
                           n.userInfo.value(QStringLiteral("evt")).value<ViewerEvent>()});
        });
    }
    // The callback captures this recorder, so it has to be gone from the shared center before the
    // recorder is.
    ~PostRecorder() { NotificationCenter::defaultCenter().removeObserver(this); }

    QStringList names() const
    {
        QStringList out;
        for (const Posted &p : posted)
            out.append(p.name);
        return out;
    }

    QList<Posted> posted;
};

struct KeyCase {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString posted;   // empty: nothing is posted
    QString from;
    int keyCode;
};

class BaseKeyboardViewKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BaseKeyboardViewKeys, PostsOrPassesToTheParent)
{
    const KeyCase &c = GetParam();
    KeyCatcher parent;
    // The parent owns the view and deletes it. The recorder is declared last and so is destroyed
    // first, while the view it observes still exists.
    auto *view = new BaseKeyboardView(&parent);
    PostRecorder recorder(view);

    QTest::keyClick(view, c.key, c.modifiers);

    // A key the view has no use for must reach the parent exactly once and post nothing. The row's
    // key code is not compared in this branch, so the codes given for Letter and Backspace have no
    // effect on the result.
    if (c.posted.isEmpty()) {
        EXPECT_TRUE(recorder.posted.isEmpty());
        EXPECT_EQ(parent.keys, QList<int>{c.key});
        return;
    }
    // Asserted, not just expected, because the lines below index the first element.
    ASSERT_EQ(recorder.posted.size(), 1);
    EXPECT_EQ(recorder.posted[0].name, c.posted);
    EXPECT_EQ(recorder.posted[0].from, c.from);
    EXPECT_EQ(recorder.posted[0].evt.keyCode, c.keyCode);
    EXPECT_FALSE(parent.keys.contains(c.key));
}

// One row per key. Return and the keypad's Enter have separate codes, and Control with the period
// is posted under the same name as the other keys but told apart by its "from" value,
// cancelOperation.
const KeyCase kKeyCases[] = {
    {"Return", Qt::Key_Return, Qt::NoModifier, "viewerKeyboard", "keyDown", KeyCodes::Return},
    {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, "viewerKeyboard", "keyDown", KeyCodes::KeypadEnter},
    {"Space", Qt::Key_Space, Qt::NoModifier, "viewerKeyboard", "keyDown", KeyCodes::Space},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, "viewerKeyboard", "keyDown", KeyCodes::Escape},
    {"LeftArrow", Qt::Key_Left, Qt::NoModifier, "viewerKeyboard", "keyDown", KeyCodes::LeftArrow},
    {"RightArrow", Qt::Key_Right, Qt::NoModifier, "viewerKeyboard", "keyDown", KeyCodes::RightArrow},
    {"UpArrow", Qt::Key_Up, Qt::NoModifier, "viewerKeyboard", "keyDown", KeyCodes::UpArrow},
    {"DownArrow", Qt::Key_Down, Qt::NoModifier, "viewerKeyboard", "keyDown", KeyCodes::DownArrow},
    {"Letter", Qt::Key_A, Qt::NoModifier, "", "", KeyCodes::Unknown},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "", "", KeyCodes::Delete},
    {"CtrlPeriod", Qt::Key_Period, Qt::ControlModifier, "viewerKeyboard", "cancelOperation", KeyCodes::Unknown},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Table, BaseKeyboardViewKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(BaseKeyboardView, ArrowKeysCarryTheNumericPadFlag)
{
    BaseKeyboardView view;
    PostRecorder recorder(&view);
    // Shift is held so that the test also shows the arrow's own flag being added to the real
    // modifiers rather than replacing them.
    QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(recorder.posted.size(), 1);
    EXPECT_TRUE(recorder.posted[0].evt.modifierFlags & KeyCodes::NumericPad);
    EXPECT_TRUE(recorder.posted[0].evt.modifierFlags & KeyCodes::Shift);
}

// Delivers the event straight to the view before returning. The button is the one that changed and
// the buttons are those still held afterwards, so a move passes no button but a held left one, and
// a release passes the left button with none held.
void sendMouse(QWidget *view, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, view->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

// Without a move between press and release there is no drag, so the release posts no mouseDragUp.
TEST(BaseKeyboardView, ClickPostsDownOnly)
{
    BaseKeyboardView view;
    view.resize(200, 100);
    PostRecorder recorder(&view);
    sendMouse(&view, QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&view, QEvent::MouseButtonRelease, {10, 20}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(recorder.names(), QStringList{"mouseDragDown"});
    EXPECT_EQ(recorder.posted[0].from, "mouseDown");
    EXPECT_EQ(recorder.posted[0].evt.locationInView, QPointF(10, 20));
    EXPECT_FALSE(view.isDrag());
}

TEST(BaseKeyboardView, DragPostsDownMoveUpAndStaysDraggedUntilTheNextPress)
{
    BaseKeyboardView view;
    view.resize(200, 100);
    PostRecorder recorder(&view);
    sendMouse(&view, QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&view, QEvent::MouseMove, {30, 20}, Qt::NoButton, Qt::LeftButton);
    sendMouse(&view, QEvent::MouseButtonRelease, {30, 20}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(recorder.names(), (QStringList{"mouseDragDown", "mouseDragMove", "mouseDragUp"}));
    EXPECT_EQ(recorder.posted[1].from, "mouseDragged");
    EXPECT_EQ(recorder.posted[2].from, "mouseUp");
    // The drag flag outlives the release, so code that runs after mouseDragUp can still tell a
    // drag from a click. Only the next press clears it, as the last step shows.
    EXPECT_TRUE(view.isDrag());

    sendMouse(&view, QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(view.isDrag());
}

TEST(BaseKeyboardView, RightButtonPostsNothing)
{
    BaseKeyboardView view;
    view.resize(200, 100);
    PostRecorder recorder(&view);
    sendMouse(&view, QEvent::MouseButtonPress, {10, 20}, Qt::RightButton, Qt::RightButton);
    sendMouse(&view, QEvent::MouseButtonRelease, {10, 20}, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(recorder.posted.isEmpty());
}

TEST(BaseKeyboardView, WheelPostsItsDelta)
{
    BaseKeyboardView view;
    view.resize(200, 100);
    PostRecorder recorder(&view);
    // Only the angle delta is filled in; the pixel delta is left null. Qt counts angles in eighths
    // of a degree, so -120 is one notch of 15 degrees and the expected delta is -120 / 8 = -15.
    QWheelEvent wheel(QPointF(5, 5), view.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
    ASSERT_EQ(recorder.names(), QStringList{"mouseScrollWheel"});
    EXPECT_EQ(recorder.posted[0].from, "mouseScrollWheel");
    EXPECT_EQ(recorder.posted[0].evt.scrollingDelta, QPointF(0, -15));
}

// Both views post to the same center, so it is the sender given at registration that keeps the
// second view's Return out of the list.
TEST(BaseKeyboardView, ObserversHearOnlyTheirOwnView)
{
    BaseKeyboardView first;
    BaseKeyboardView second;
    PostRecorder recorder(&first);
    QTest::keyClick(&second, Qt::Key_Return);
    EXPECT_TRUE(recorder.posted.isEmpty());
    QTest::keyClick(&first, Qt::Key_Return);
    EXPECT_EQ(recorder.posted.size(), 1);
}

} // namespace
