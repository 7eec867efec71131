#include "ColorContrast.h"
#include "Images.h"
#include "PictureContrast.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>


namespace {

// Large text (24 px, or bold from 18.7 px) reads at 3 : 1, the rest at 4.5 : 1.
double neededRatio(const QString &svg)
{
    const QRegularExpressionMatch text = QRegularExpression(QStringLiteral("<text\\b([^>]*)>")).match(svg);
    const QString attributes = text.captured(1);
    const double size =
        QRegularExpression(QStringLiteral("font-size=\"([0-9.]+)\"")).match(attributes).captured(1).toDouble();
    const bool bold = attributes.contains(QStringLiteral("font-weight=\"bold\""));
    return size >= 24.0 || (bold && size >= 18.66) ? 3.0 : ColorContrast::LegibleRatio;
}

// Every label drawn into one of the program's pictures (button titles such as
// 예, 확인, 열기, 완료) reads on what it is drawn on, in every state a reader
// can use. Drawn at twice the size, so that the glyphs have pixels of their
// full colour. Disabled states and the store's logo are exempt.
TEST(DrawnLabels, EveryLabelDrawnIntoAPictureReadsOnIt)
{
    int checked = 0;
    QStringList unreadable;
    QDirIterator it(QStringLiteral(":/images"), {QStringLiteral("*.svg")});
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QFileInfo(path).completeBaseName();
        if (name.endsWith(QLatin1String("_off")) || name.endsWith(QLatin1String("_inactive"))
            || name.endsWith(QLatin1String("_disabled")) || name.contains(QLatin1String("_logo_")))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString svg = QString::fromUtf8(file.readAll());
        // Pictures without a label of their own (a title drawn over them at
        // run time leaves their text empty) are not judged here.
        if (!svg.contains(QRegularExpression(QStringLiteral("<text\\b[^>]*>\\s*[^<\\s]"))))
            continue;
        const QSize own = Images::named(name).deviceIndependentSize().toSize();
        const QImage picture = Images::named(name, own * 2).toImage();
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        const double reached = pictureContrast(picture);
        if (reached == 0)
            continue;
        ++checked;
        if (reached < neededRatio(svg))
            unreadable.append(QStringLiteral("%1 (%2 : 1)").arg(name).arg(reached, 0, 'f', 2));
    }
    EXPECT_GT(checked, 50);
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(QStringLiteral(", ")).toStdString();
}

// The count badges carry their counters' numbers, drawn in 0xFAFAFA (shelf
// counts, the volumes of a set): the number reads on the badge's fill.
TEST(DrawnLabels, CountBadgesCarryTheirNumbers)
{
    const QColor number(0xFA, 0xFA, 0xFA);
    for (const char *name : {"lnb_icon_circle", "lnb_icon_ellipse", "lnb_icon_ellipse_grow",
                             "contents_mylibrary_icon_bookpackage_circle",
                             "contents_mylibrary_icon_bookpackage_ellipse"}) {
        SCOPED_TRACE(name);
        const QImage badge = Images::named(QString::fromLatin1(name)).toImage();
        ASSERT_FALSE(badge.isNull());
        const QColor fill = badge.pixelColor(badge.width() / 2, badge.height() / 2);
        EXPECT_GE(ColorContrast::ratio(number, fill), ColorContrast::LegibleRatio) << fill.name().toStdString();
    }
}

} // namespace
