/*
 * Checks the conversions between the stored book, settings and annotation records and the objects
 * that the EPUB engine works with. Each test fills a record with recognisable values, converts it
 * and reads the result through the engine object's getters. Books and annotations are followed one
 * way, from record to engine, while settings also come back into a second record. storedSettings()
 * supplies both the source and the target of that round trip, so each starts from the same known
 * values.
 */
#include "EpubRecordConversions.h"

#include "CoreBookAnnotation.h"
#include "CoreBookConfig.h"
#include "CoreBookInfo.h"
#include "JOVePubAnnotation.h"
#include "JOVePubConfig.h"
#include "JOVePubContent.h"

#include <gtest/gtest.h>

using namespace EpubRecordConversions;

namespace {

// One stored reading position and the spine id expected from it. In the rows below posType 1 goes
// with a CFI, and 0 with an XPath and an offset into it.
struct PositionCase {
    const char *name;
    int posType;
    const char *cfi;
    const char *xpath;
    int offset;
    int fileIndex;
    // An expected result, not an input: the file index written as decimal text, so 11 must give
    // "11".
    const char *spineId;
};

TEST(EpubRecordConversionsTest, BookRecordGivesTheContentAndItsStoredPosition)
{
    // The first row shows where the spine id comes from. Its CFI step /6/4 would point to index 4
    // / 2 - 1 = 1, yet "0" is expected, which is the file index. In the last row both agree: 24 /
    // 2 - 1 = 11.
    const PositionCase cases[] = {
        {"cfiRecord", 1, "epubcfi(/6/4!/4/2/1:0)", "", 0, 0, "0"},
        {"xpathRecord", 0, "", "/html/body/p[3]", 17, 0, "0"},
        {"laterSpine", 1, "epubcfi(/6/24!/4/1:5)", "", 0, 11, "11"},
    };
    for (const PositionCase &c : cases) {
        CoreBookInfo book;
        book.ebookId = QStringLiteral("E-1");
        book.title = QStringLiteral("Test's Book");
        book.savePath = QStringLiteral("/books/1");
        book.lastReadPosType = c.posType;
        book.lastReadCFI = QString::fromLatin1(c.cfi);
        book.lastReadXPath = QString::fromLatin1(c.xpath);
        book.lastReadOffset = c.offset;
        book.lastReadFileIndex = c.fileIndex;

        const auto content = makeEngineContentFromBook(book);
        EXPECT_EQ(content->BookId(), QStringLiteral("E-1")) << c.name;
        EXPECT_EQ(content->Title(), QStringLiteral("Test's Book")) << c.name;
        EXPECT_EQ(content->ContentPath(), QStringLiteral("/books/1")) << c.name;
        EXPECT_EQ(content->LastReadPositionType(), c.posType) << c.name;
        EXPECT_EQ(content->LastPosition(), QString::fromLatin1(c.cfi)) << c.name;
        EXPECT_EQ(content->LastXPath(), QString::fromLatin1(c.xpath)) << c.name;
        EXPECT_EQ(content->LastXPathOffset(), c.offset) << c.name;
        EXPECT_EQ(content->LastSpineID(), QString::fromLatin1(c.spineId)) << c.name;
        // isNull() is stricter than isEmpty(): a writer set to an empty, non-null string would
        // fail here.
        EXPECT_TRUE(content->Writer().isNull()) << c.name << ": other fields stay unset";
    }
}

// Returns a fresh record on each call, so changing one copy can't affect another. The margins,
// line height and indent all differ (0.5, 2.0, 3.0, 1.6, 1.5), which makes a swap of two fields
// show up.
CoreBookConfig storedSettings()
{
    CoreBookConfig config;
    config.uniqueId = QStringLiteral("U-1");
    config.fontFamily = QStringLiteral("Nanum Myeongjo");
    config.fontPath = QStringLiteral("/fonts/nanum.ttf");
    config.fontColor = QStringLiteral("1A2B3C");
    config.backColor = QStringLiteral("FFFFEE");
    config.fontWeight = QStringLiteral("bold");
    config.fontSize = 120;
    config.lineHeight = 1.6f;
    config.paragraphMargin = 0.5f;
    config.topBottomMargin = 2.0f;
    config.leftRightMargin = 3.0f;
    config.textAlign = 2;
    config.paragraphIndent = 1.5f;
    config.keepStyle = true;
    // Only a starting value: the settings test overwrites it on both the source and the target
    // record.
    config.useGlobal = false;
    config.themeIdx = 3;
    config.pageMode = 1;
    config.fitMode = 2;
    config.pageDirection = 1;
    config.firstPageTwoPageMode = 1;
    return config;
}

TEST(EpubRecordConversionsTest, SettingsBothWays)
{
    for (const bool applyGlobal : {false, true}) {
        CoreBookConfig stored = storedSettings();
        // The record gets the opposite of the argument, so a conversion that copied the record's
        // flag would fail in both rounds.
        stored.useGlobal = !applyGlobal;
        const auto engine = initConfig(stored, applyGlobal);
        EXPECT_EQ(engine->UseGlobalConfig(), applyGlobal) << "from the application's setting, not the record's";
        EXPECT_TRUE(engine->KeepBookStyle());
        EXPECT_EQ(engine->PagingEffect(), 0);
        EXPECT_EQ(engine->Font(), stored.fontFamily);
        EXPECT_EQ(engine->FontPath(), stored.fontPath);
        EXPECT_EQ(engine->FontColor(), stored.fontColor);
        EXPECT_EQ(engine->FontSize(), 120);
        EXPECT_EQ(engine->FontWeight(), QStringLiteral("bold"));
        EXPECT_EQ(engine->BackColor(), stored.backColor);
        EXPECT_FLOAT_EQ(engine->LineHeight(), 1.6f);
        EXPECT_FLOAT_EQ(engine->ParagraphMargin(), 0.5f);
        EXPECT_FLOAT_EQ(engine->TopBottomMargin(), 2.0f);
        EXPECT_FLOAT_EQ(engine->LeftRightMargin(), 3.0f);
        EXPECT_EQ(engine->TextAlign(), 2);
        EXPECT_FLOAT_EQ(engine->ParagraphIndent(), 1.5f);

        // Back into a record that had other values: every setting is taken,
        // the viewer's other fields are left alone.
        JOVePubConfig changed = *engine;
        changed.setFontSize(90);
        changed.setFontColor(QStringLiteral("000000"));
        // Source and target now both hold the opposite flag. With applyGlobal true, each says
        // false, and the true expected below can only come from the third argument of
        // copyBookConfigs().
        changed.setUseGlobalConfig(!applyGlobal);
        changed.setPagingEffect(3);
        CoreBookConfig back = storedSettings();
        back.useGlobal = !applyGlobal;
        copyBookConfigs(changed, back, applyGlobal);
        EXPECT_EQ(back.useGlobal, applyGlobal);
        EXPECT_EQ(back.fontSize, 90);
        EXPECT_EQ(back.fontColor, QStringLiteral("000000"));
        EXPECT_EQ(back.fontFamily, stored.fontFamily);
        EXPECT_FLOAT_EQ(back.lineHeight, 1.6f);
        EXPECT_TRUE(back.keepStyle);
        EXPECT_EQ(back.themeIdx, 3);
        EXPECT_EQ(back.pageMode, 1);
        EXPECT_EQ(back.fitMode, 2);
        EXPECT_EQ(back.pageDirection, 1);
        EXPECT_EQ(back.firstPageTwoPageMode, 1);
        EXPECT_EQ(back.uniqueId, QStringLiteral("U-1"));
    }
}

TEST(EpubRecordConversionsTest, StoredAnnotationInTheEnginesForm)
{
    struct Case {
        const char *name;
        int type;
        int engineType;
    };
    // The first three types keep their number. Type 7 stands for a value outside that range and
    // must arrive as 3, so such a record still gives an annotation.
    const Case cases[] = {{"bookmark", 1, 1}, {"highlight", 2, 2}, {"memo", 3, 3}, {"unknownIsMemo", 7, 3}};
    for (const Case &c : cases) {
        CoreBookAnnotation a;
        a.annotationId = QStringLiteral("A-1");
        a.annotationType = c.type;
        a.annotationDrawType = 1;
        a.posType = 1;
        // Must come out as the spine id text "4". The CFIs below agree with it: 10 / 2 - 1 = 4.
        a.fileIndex = 4;
        a.sentence = QStringLiteral("said");
        a.highlightColor = QStringLiteral("#ffd700");
        a.memo = QStringLiteral("memo");
        a.startPos = QStringLiteral("epubcfi(/6/10!/4/2/1:3)");
        a.endPos = QStringLiteral("epubcfi(/6/10!/4/2/1:9)");
        a.xpathStart = QStringLiteral("/p[1]");
        a.xpathEnd = QStringLiteral("/p[2]");
        // Start and end differ in position, XPath and offset, so a conversion that mixed up the
        // two ends would be caught.
        a.xpathOffsetStart = 3;
        a.xpathOffsetEnd = 9;
        const auto e = createEpubAnnotation(a);
        EXPECT_EQ(e->Type(), c.engineType) << c.name;
        EXPECT_EQ(e->AnnotationId(), QStringLiteral("A-1"));
        EXPECT_EQ(e->Version(), 1);
        EXPECT_EQ(e->drawType(), 1);
        EXPECT_EQ(e->SpineID(), QStringLiteral("4"));
        EXPECT_EQ(e->SelectedText(), QStringLiteral("said"));
        EXPECT_EQ(e->Color(), QStringLiteral("#ffd700"));
        EXPECT_EQ(e->Memo(), QStringLiteral("memo"));
        EXPECT_EQ(e->StartPos(), a.startPos);
        EXPECT_EQ(e->EndPos(), a.endPos);
        EXPECT_EQ(e->StartXPath(), a.xpathStart);
        EXPECT_EQ(e->EndXPath(), a.xpathEnd);
        EXPECT_EQ(e->startXPathOffset(), 3);
        EXPECT_EQ(e->endXPathOffset(), 9);
    }
}

} // namespace
