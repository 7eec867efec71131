/*
 * Tests cropping, resizing and per-session caching in NSImageExtension, the creation of a widget
 * by class name, and the restacking of child widgets. The image tests paint plain colour areas and
 * read single pixels back, so a wrong offset or direction shows as a wrong colour. The session
 * test depends on its order of calls, because loading and clearing change the table that
 * imageSession returns by reference.
 */
#include "JOVUtil.h"
#include "NSImageExtension.h"
#include "NSViewBringSubviewToFront.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Three vertical bands: red | green | blue, each a third of the width.
QImage bands(int width, int height)
{
    // For a width of 200 the bands cover columns 0 to 49, 50 to 149 and 150 to 199. A width
    // divisible by 4 leaves no unpainted column.
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 4, height, Qt::red);
    painter.fillRect(width / 4, 0, width / 2, height, Qt::green);
    painter.fillRect(width * 3 / 4, 0, width / 4, height, Qt::blue);
    return image;
}

// Qt constructs an object from its meta-object only through a Q_INVOKABLE constructor. Q_OBJECT in
// a source file also needs the .moc include at the file's end.
class LoadableView : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE LoadableView() = default;
};

} // namespace

TEST(NSImageExtensionTest, CropKeepsTheMiddleSquare)
{
    // 200 × 100 with red, green and blue at 0–50, 50–150 and 150–200: the
    // middle 100 × 100 square is all green.
    const QImage cropped = NSImageExtension::imageCropWithImage(bands(200, 100), 50, 50);
    ASSERT_EQ(cropped.size(), QSize(50, 50));
    // Points at the corners and beside the edges are sampled because scaling could blend red or
    // blue in there.
    for (const QPoint &p : {QPoint(0, 0), QPoint(2, 25), QPoint(25, 25), QPoint(47, 49), QPoint(49, 0)})
        EXPECT_EQ(cropped.pixelColor(p), QColor(Qt::green)) << p.x() << "," << p.y();

    // A tall image keeps its middle band of rows.
    const QImage tall = NSImageExtension::imageCropWithImage(bands(200, 100).transformed(QTransform().rotate(90)), 20, 20);
    ASSERT_EQ(tall.size(), QSize(20, 20));
    EXPECT_EQ(tall.pixelColor(10, 1), QColor(Qt::green));
    EXPECT_EQ(tall.pixelColor(10, 18), QColor(Qt::green));
    EXPECT_TRUE(NSImageExtension::imageCropWithImage(QImage(), 10, 10).isNull());
}

TEST(NSImageExtensionTest, ResizeDrawsAtTheOriginFromTheBottomLeft)
{
    QImage source(10, 10, QImage::Format_ARGB32);
    source.fill(Qt::red);
    const QImage full = NSImageExtension::imageResizeWithImage(source, QRectF(0, 0, 20, 8));
    ASSERT_EQ(full.size(), QSize(20, 8));
    EXPECT_EQ(full.pixelColor(19, 7), QColor(Qt::red));
    // Moved up by 4: the bottom four rows stay empty.
    const QImage shifted = NSImageExtension::imageResizeWithImage(source, QRectF(0, 4, 20, 8));
    // The rectangle's y counts upwards while pixel rows count down from the top: rows 0 to 3 are
    // painted, rows 4 to 7 stay transparent.
    EXPECT_EQ(shifted.pixelColor(5, 2), QColor(Qt::red));
    EXPECT_EQ(shifted.pixelColor(5, 6).alpha(), 0);
    EXPECT_TRUE(NSImageExtension::imageResizeWithImage(QImage(), QRectF(0, 0, 5, 5)).isNull());
}

TEST(NSImageExtensionTest, SessionsShareALoadedImageWithoutCachingItTwice)
{
    // The two ints serve only as distinct addresses, since a session's key is its pointer printed
    // with %p.
    int first = 0;
    int second = 0;
    const QImage image = NSImageExtension::imageNamed(QStringLiteral("engine_test_dot.xpm"), &first);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(4, 2));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));

    const QImage again = NSImageExtension::imageNamed(QStringLiteral("engine_test_dot.xpm"), &second);
    // Equal cache keys mean that both images share the same pixel data.
    EXPECT_EQ(again.cacheKey(), image.cacheKey());
    auto &sessions = NSImageExtension::imageSession();
    EXPECT_TRUE(sessions.value(QString::asprintf("%p", static_cast<void *>(&first))).contains(QStringLiteral("engine_test_dot.xpm")));
    EXPECT_FALSE(sessions.value(QString::asprintf("%p", static_cast<void *>(&second))).contains(QStringLiteral("engine_test_dot.xpm")));

    // The image belongs to the session that loaded it, so clearing that one removes it although
    // second asked for it too.
    NSImageExtension::clearSession(&first);
    EXPECT_TRUE(NSImageExtension::findImageWithName(QStringLiteral("engine_test_dot.xpm")).isNull());
    EXPECT_TRUE(NSImageExtension::imageNamed(QStringLiteral("no_such_image"), &first).isNull());
    EXPECT_TRUE(NSImageExtension::imageCrop(QStringLiteral("engine_test_dot.xpm"), &first, 2, 2).size() == QSize(2, 2));
    NSImageExtension::clearSession(&first);
}

TEST(JOVUtilViewTest, LoadsARegisteredViewClassByName)
{
    qRegisterMetaType<LoadableView *>();
    std::unique_ptr<QWidget> view(JOVUtil::loadView(QStringLiteral("LoadableView")));
    ASSERT_TRUE(view);
    EXPECT_TRUE(qobject_cast<LoadableView *>(view.get()));
    EXPECT_EQ(JOVUtil::loadView(QStringLiteral("NoSuchView")), nullptr);
}

TEST(NSViewBringSubviewToFrontTest, MovesTheViewToTheFront)
{
    QWidget parent;
    QWidget other;
    auto *a = new QWidget(&other);
    auto *b = new QWidget(&parent);
    NSViewBringSubviewToFront::bringSubviewToFront(&parent, a);
    EXPECT_EQ(a->parentWidget(), &parent);
    // Qt keeps siblings in stacking order, so the last child is the one drawn on top.
    EXPECT_EQ(parent.children().last(), a);
    NSViewBringSubviewToFront::bringSubviewToFront(&parent, b);
    EXPECT_EQ(parent.children().last(), b);
}

#include "ImageAndViewTest.moc"
