/*
 * Checks what the page script reports on its own account when the user clicks or a call fails, as
 * opposed to what a call returns. Each test opens a fixture, lays it out, triggers the event and
 * waits for the report, because reports arrive asynchronously through the page's event loop. The
 * received list is then compared with the expected prefix and payload.
 */
#include "PageScriptTest.h"

#include <QBuffer>
#include <QImage>

class ReportTest : public PageScriptTest
{
protected:
    // Centre of an element in viewport coordinates.
    QPoint centreOf(const QString &id)
    {
        const QVariantList box = json(QStringLiteral(
            "(function(){var b=document.getElementById(%1).getBoundingClientRect();"
            "return [Math.round(b.left+b.width/2),Math.round(b.top+b.height/2)];})()").arg(lit(id))).toList();
        // A script that yields no pair of numbers, for example because the id is missing, gives
        // (-1, -1), a point outside the viewport.
        return box.size() == 2 ? QPoint(box[0].toInt(), box[1].toInt()) : QPoint(-1, -1);
    }
};

TEST_F(ReportTest, MouseButtonReportsTouchPoints)
{
    ASSERT_TRUE(openFixture(QStringLiteral("positions.xhtml")));
    layoutSingle();
    click(QPoint(100, 120));
    // Waiting for the later of the two reports means that the touchstart has been recorded as well
    // when the list is compared.
    ASSERT_TRUE(m_page->waitForReport(QStringLiteral("touchend:")));
    EXPECT_EQ(m_page->reports(),
              QStringList({QStringLiteral("touchstart:100,120"), QStringLiteral("touchend:100,120")}));
}

TEST_F(ReportTest, PictureClickReportsItsSource)
{
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    // The picture must be registered before the fixture is opened, since loading the page requests
    // it. The naturalWidth check below confirms that it was decoded.
    handler().setFile(QStringLiteral("/book/images/pic.png"), png.data(), QByteArrayLiteral("image/png"));

    ASSERT_TRUE(openFixture(QStringLiteral("pictures.xhtml")));
    layoutSingle();
    ASSERT_EQ(number(QStringLiteral("document.getElementById('pic').naturalWidth")), 200);
    const QPoint picture = centreOf(QStringLiteral("pic"));
    const QString source = QStringLiteral("kavobook:///book/images/pic.png");

    EXPECT_EQ(ctrl(QStringLiteral("PageInfo.GetImageSrc(%1, %2)").arg(picture.x()).arg(picture.y())), source);
    EXPECT_EQ(ctrl(QStringLiteral("PageInfo.GetHitTest(%1, %2)").arg(picture.x()).arg(picture.y())),
              QStringLiteral("true"));
    const QPoint before = centreOf(QStringLiteral("before"));
    EXPECT_EQ(ctrl(QStringLiteral("PageInfo.GetImageSrc(%1, %2)").arg(before.x()).arg(before.y())), QString());

    click(picture);
    ASSERT_TRUE(m_page->waitForReport(QStringLiteral("kavoimgscheme:")));
    EXPECT_TRUE(m_page->reports().contains(QStringLiteral("kavoimgscheme:") + source));
}

TEST_F(ReportTest, FailingCallIsLoggedAndAnswersItsFailureValue)
{
    ASSERT_TRUE(openFixture(QStringLiteral("positions.xhtml")));
    layoutSingle();
    // The id throws as soon as it is converted to a string, which forces an exception inside the
    // call.
    EXPECT_EQ(ctrlNumber(QStringLiteral(
                  "Highlight.ChangeBackColor({toString:function(){throw new Error('broken id');}}, '#ff0000', 0)")),
              -1);
    ASSERT_TRUE(m_page->waitForReport(QStringLiteral("ios-log:")));
    // The prefix "ios-log:" has 8 characters, and the payload after it is percent-encoded.
    const QString log = QUrl::fromPercentEncoding(m_page->reports().last().mid(8).toUtf8());
    EXPECT_TRUE(log.contains(QStringLiteral("ChangeBackColor failed: broken id"))) << log.toStdString();
}
