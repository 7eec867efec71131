/*
 * Pins down the engine's value types: which fields a copy owns or shares, what unset fields read
 * as, and how anchor texts are escaped. Those texts exist in two forms, the plain one from the
 * getters and the entity one from encodeWithCoder, and the tests compare both. The last tests send
 * anchors through AnchorArchive, where the property list adds its own XML escaping on top.
 */
#include "AnchorArchive.h"
#include "JOVePubAnchor.h"
#include "JOVePubAnnotation.h"
#include "JOVePubConfig.h"
#include "JOVePubContent.h"
#include "JOVePubPosition.h"
#include "PropertyList.h"

#include <gtest/gtest.h>

TEST(JOVePubContentTest, TitleGraveAccentsBecomeApostrophesAndSurviveACopy)
{
    JOVePubContent content;
    content.setTitle(QStringLiteral("It`s a `book`"));
    EXPECT_EQ(content.Title(), QStringLiteral("It's a 'book'"));

    content.setDictEpub(std::make_shared<QVariantMap>(QVariantMap{{QStringLiteral("uuid"), QStringLiteral("b1")}}));
    content.setLastXPathOffset(12);
    const auto copy = content.copy();
    EXPECT_EQ(copy->Title(), QStringLiteral("It's a 'book'"));
    EXPECT_EQ(copy->LastXPathOffset(), 12);
    // The book dictionary is shared, not copied.
    EXPECT_EQ(copy->dictEpub(), content.dictEpub());
    // Both objects hold the same QVariantMap through a shared_ptr, so a write through one shows in
    // the other. Code that needs a private dictionary has to clone the map itself.
    content.dictEpub()->insert(QStringLiteral("later"), 1);
    EXPECT_TRUE(copy->dictEpub()->contains(QStringLiteral("later")));
}

TEST(JOVePubContentTest, PositionsStartAsCfiAndCopyEveryField)
{
    // A fresh content and a fresh position must agree on type 1, the CFI kind. The 0 set below
    // differs from it, so a copy that fell back to the default would fail.
    EXPECT_EQ(JOVePubContent().LastReadPositionType(), 1);
    JOVePubPosition position;
    EXPECT_EQ(position.LastReadPositionType(), 1);
    position.setLastReadPositionType(0);
    position.setLastXPath(QStringLiteral("/HTML/BODY/P[3]"));
    position.setLastXPathOffset(7);
    position.setLastSpineID(4);
    position.setLastPosition(QStringLiteral("epubcfi(/6/8!/4/6/1:7)"));
    const auto copy = position.copy();
    // Changed after the copy was taken: the copy must still give P[3], which shows that it does
    // not read through to its source.
    position.setLastXPath(QStringLiteral("/HTML/BODY"));
    EXPECT_EQ(copy->LastReadPositionType(), 0);
    EXPECT_EQ(copy->LastXPath(), QStringLiteral("/HTML/BODY/P[3]"));
    EXPECT_EQ(copy->LastXPathOffset(), 7);
    EXPECT_EQ(copy->LastSpineID(), 4);
    EXPECT_EQ(copy->LastPosition(), QStringLiteral("epubcfi(/6/8!/4/6/1:7)"));
}

TEST(JOVePubAnnotationTest, StartsEmptyWithTheXPathVersion)
{
    const JOVePubAnnotation annotation;
    EXPECT_EQ(annotation.Version(), 0);
    EXPECT_EQ(annotation.Type(), 0);
    EXPECT_TRUE(annotation.StartPos().isNull());
    EXPECT_TRUE(JOVePubConfig().Font().isNull());
    EXPECT_FALSE(JOVePubConfig().UseGlobalConfig());
}

TEST(JOVePubAnchorTest, EscapesItsFourTextsAndReadsThemBackUnchanged)
{
    JOVePubAnchor anchor;
    const QString text = QStringLiteral("a<b & 'c' \"d\">");
    anchor.setText(text);
    anchor.setHref(QStringLiteral("ch1.xhtml#a&b"));
    anchor.setId(QStringLiteral("x<y"));
    EXPECT_EQ(anchor.Text(), text);
    EXPECT_EQ(anchor.Href(), QStringLiteral("ch1.xhtml#a&b"));
    // Identifiers are kept as given.
    EXPECT_EQ(anchor.Id(), QStringLiteral("x<y"));

    // The coded map exposes the stored form: the ampersand in the href becomes &amp; while the id
    // keeps its bare angle bracket, so texts need unescaping and identifiers do not.
    const QVariantMap coded = anchor.encodeWithCoder();
    EXPECT_EQ(coded.value(QStringLiteral("text")).toString(),
              QStringLiteral("a&lt;b &amp; &#x27;c&#x27; &quot;d&quot;&gt;"));
    EXPECT_EQ(coded.value(QStringLiteral("href")).toString(), QStringLiteral("ch1.xhtml#a&amp;b"));
    EXPECT_EQ(coded.value(QStringLiteral("id")).toString(), QStringLiteral("x<y"));
}

TEST(JOVePubAnchorTest, AbsentTextsBecomeTheNullWord)
{
    JOVePubAnchor anchor;
    anchor.setHref(QString());
    anchor.setTargetText(QString());
    EXPECT_EQ(anchor.Href(), QStringLiteral("(null)"));
    EXPECT_EQ(anchor.TargetText(), QStringLiteral("(null)"));
    EXPECT_TRUE(anchor.TargetId().isNull());
    EXPECT_FALSE(anchor.IsInsideLink());

    // Decoding an archive without any text gives the null word for all eight.
    const auto decoded = JOVePubAnchor::initWithCoder({{QStringLiteral("spineidx"), 3}});
    // With just spineidx in the map, identifiers and texts alike take the decoder's fallback, so
    // isNull on a decoded anchor cannot tell that a value was absent.
    for (const QString &value : {decoded->Id(), decoded->Anchor(), decoded->Href(), decoded->Text(),
                                 decoded->TargetId(), decoded->TargetAnchor(), decoded->TargetHref(),
                                 decoded->TargetText()})
        EXPECT_EQ(value, QStringLiteral("(null)"));
    EXPECT_EQ(decoded->SpineIdx(), 3);
}

TEST(JOVePubAnchorTest, CopyEscapesAgainFromTheUnescapedTexts)
{
    JOVePubAnchor anchor;
    anchor.setText(QStringLiteral("&lt;"));  // stored "&amp;lt;", read back as "<"
    anchor.setTargetSpineIdx(9);
    anchor.setIsInsideLink(true);
    const auto copy = anchor.copy();
    EXPECT_EQ(anchor.encodeWithCoder().value(QStringLiteral("text")).toString(), QStringLiteral("&amp;lt;"));
    // The copy is built from what the getter returns: the text reads back as a bare angle bracket,
    // and setting that escapes it once, to &lt;. The copy ends up one escaping level below its
    // source.
    EXPECT_EQ(copy->encodeWithCoder().value(QStringLiteral("text")).toString(), QStringLiteral("&lt;"));
    EXPECT_EQ(copy->TargetSpineIdx(), 9);
    EXPECT_TRUE(copy->IsInsideLink());
}

TEST(AnchorArchiveTest, RoundTripsARegistryWithEntitiesAndNullTexts)
{
    auto anchor = std::make_shared<JOVePubAnchor>();
    anchor->setId(QStringLiteral("n1"));
    anchor->setAnchor(QStringLiteral("note1"));
    anchor->setText(QStringLiteral("Tom & 'Jerry' <1>"));
    anchor->setHref(QStringLiteral("notes.xhtml#n1"));
    anchor->setTargetHref(QString());
    anchor->setSpineIdx(2);
    anchor->setTargetSpineIdx(5);
    anchor->setIsInsideLink(true);
    // An ampersand is escaped twice on its way in: the anchor turns & into &amp;, then the
    // property list writes that as &amp;amp;. Decoding has to undo both layers, in reverse order,
    // for Text to match again.
    const QByteArray data = AnchorArchive::archivedData({{QStringLiteral("2__n1"), anchor}});
    // The archive holds the entity form, under the anchor's own coding keys.
    EXPECT_TRUE(data.contains("Tom &amp;amp; &amp;#x27;Jerry&amp;#x27; &amp;lt;1&amp;gt;"));
    EXPECT_TRUE(data.contains("<key>targetspineidx</key>"));

    QString error;
    const auto decoded = AnchorArchive::unarchivedAnchors(data, &error);
    ASSERT_TRUE(decoded) << qPrintable(error);
    const auto back = decoded->value(QStringLiteral("2__n1"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Text(), QStringLiteral("Tom & 'Jerry' <1>"));
    EXPECT_EQ(back->Href(), QStringLiteral("notes.xhtml#n1"));
    EXPECT_EQ(back->TargetHref(), QStringLiteral("(null)"));
    // Identifiers that were never set decode as the null word too.
    EXPECT_EQ(back->TargetId(), QStringLiteral("(null)"));
    EXPECT_EQ(back->Anchor(), QStringLiteral("note1"));
    EXPECT_EQ(back->SpineIdx(), 2);
    EXPECT_EQ(back->TargetSpineIdx(), 5);
    EXPECT_TRUE(back->IsInsideLink());
}

TEST(AnchorArchiveTest, RefusesDataThatIsNotAnAnchorRegistry)
{
    // Well-formed as a property list, so the refusal has to come from looking at the entries: the
    // value under k names a class that is not an anchor.
    const QVariantMap foreign{
        {QStringLiteral("$archiver"), QStringLiteral("KavoKeyedArchiver")},
        {QStringLiteral("$root"), QVariantMap{{QStringLiteral("k"),
                                               QVariantMap{{QStringLiteral("$class"), QStringLiteral("NSTask")}}}}},
    };
    QString error;
    EXPECT_FALSE(AnchorArchive::unarchivedAnchors(PropertyList::toData(foreign), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(AnchorArchive::unarchivedAnchors("garbage"));
    // An empty registry is a valid result with no entries, distinct from the false result of a
    // refusal.
    EXPECT_TRUE(AnchorArchive::unarchivedAnchors(AnchorArchive::archivedData({}))->isEmpty());
}
