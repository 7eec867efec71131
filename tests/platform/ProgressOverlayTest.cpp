/*
 * Shows overlays on a visible parent widget and checks where they lie, how their message is laid
 * out and in which order they go away. The overlays become descendants of the view, so a test can
 * find them again from the view alone. Two ways of counting matter here: overlaysOf drops an
 * overlay as soon as it is told to hide, while findChildren still sees it until its fade has
 * ended.
 */
#include "ProgressOverlay.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ProgressOverlay, CoversItsViewAndFollowsItsSize)
{
    QWidget view;
    view.resize(400, 300);
    view.show();
    // QLabel's default format guesses whether a text is markup and would show this one in bold
    // without its tags. The message therefore has to come back with the tags in it.
    ProgressOverlay *overlay = ProgressOverlay::showText(&view, QStringLiteral("<b>저장되었습니다.</b>"), false);
    EXPECT_EQ(overlay->geometry(), view.rect());
    EXPECT_EQ(overlay->text(), QStringLiteral("<b>저장되었습니다.</b>"));
    const QLabel *label = overlay->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText); // messages may hold store text
    EXPECT_EQ(label->geometry().center().x(), view.rect().center().x());

    // A visible widget gets its resize event inside resize(), so the overlay has to follow at
    // once, with no turn of the event loop before the checks.
    view.resize(600, 500);
    EXPECT_EQ(overlay->geometry(), view.rect());
    // Centres are whole pixels: the middle of a view 500 high is 249, and a label of odd or even
    // height may land one pixel beside it.
    EXPECT_NEAR(label->geometry().center().y(), view.rect().center().y(), 1);
}

TEST(ProgressOverlay, LongMessageWrapsInsideTheView)
{
    QWidget view;
    view.resize(200, 300);
    view.show();
    ProgressOverlay *shortOne = ProgressOverlay::showText(&view, QStringLiteral("짧은 글"), false);
    // The height of a one-line message is the measure for telling that the long one below has
    // wrapped.
    const int lineHeight = shortOne->findChild<QLabel *>()->height();
    ProgressOverlay *overlay = ProgressOverlay::showText(
        &view, QStringLiteral("네트워크 연결상태를 확인 해 주시기 바랍니다. 잠시 후 다시 시도해 주세요."), false);
    const QRect box = overlay->findChild<QLabel *>()->geometry();
    // The view is 200 wide, so the label may take at most 160.
    EXPECT_LE(box.width(), view.width() - 40);
    EXPECT_GT(box.height(), lineHeight);
    EXPECT_TRUE(view.rect().contains(box));
}

TEST(ProgressOverlay, HidingTakesTheTopmostFirst)
{
    QWidget view;
    view.resize(300, 200);
    view.show();
    ProgressOverlay::showText(&view, QStringLiteral("first"), false);
    ProgressOverlay::showText(&view, QStringLiteral("second"), true);
    ASSERT_EQ(ProgressOverlay::overlaysOf(&view).size(), 2);

    EXPECT_TRUE(ProgressOverlay::hideTopmost(&view, true));
    ASSERT_EQ(ProgressOverlay::overlaysOf(&view).size(), 1);
    EXPECT_EQ(ProgressOverlay::overlaysOf(&view).first()->text(), QStringLiteral("first"));
    // The faded one goes away once its fade has run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.findChildren<ProgressOverlay *>().size() == 1; }, 2000));

    EXPECT_TRUE(ProgressOverlay::hideTopmost(&view, false));
    // The overlay hidden without a fade no longer counts, so a second call finds nothing and
    // answers false, as it does for a null view.
    EXPECT_FALSE(ProgressOverlay::hideTopmost(&view, false));
    EXPECT_FALSE(ProgressOverlay::hideTopmost(nullptr, false));
}

} // namespace
