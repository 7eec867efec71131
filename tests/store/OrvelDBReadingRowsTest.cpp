/*
 * Checks that shelves, annotations and reading settings saved through the database class load back
 * unchanged, and what the calls answer when nothing matches. Records go in through db(), while
 * run, rowsOf and countOf work on the tables with plain SQL, so a test can see the stored form as
 * well as the loaded one. The loads differ when they find nothing: shelves give an empty list, the
 * annotations of a book give no list, and a single annotation or a settings key gives a record of
 * defaults. Deletes answer true when a row went and false otherwise.
 */
#include "OrvelDBTestSupport.h"
#include "TQSQLite.h"

namespace {

using OrvelDBReadingRows = OrvelDBTest;

// Holds both kinds of quote and three line endings: CR LF, LF and a lone CR at the end. An
// encoding that drops, doubles or merges one of them shows up as a changed string after loading.
const QString Tricky = QStringLiteral("책장 '하나' \"둘\"\r\n셋\n넷\r");

// The numbers are nonzero, so a column that isn't written or read back shows as a difference from
// 0. Start and end values differ as well, so a swapped pair fails too. The 12 in pageNo is what
// gives the later check for 0 its meaning.
CoreBookAnnotation annotation(const QString &ebookId, const QString &annotationId)
{
    CoreBookAnnotation a;
    a.ebookId = ebookId;
    a.annotationId = annotationId;
    a.annotationType = CoreBookAnnotation::Memo;
    a.annotationDrawType = CoreBookAnnotation::Fill;
    a.highlightColor = QStringLiteral("#ffd700");
    a.posType = 1;
    a.startPos = QStringLiteral("epubcfi(/6/4!/4/2/1:0)");
    a.endPos = QStringLiteral("epubcfi(/6/4!/4/2/1:9)");
    a.xpathStart = QStringLiteral("/HTML/BODY/P[1]");
    a.xpathEnd = QStringLiteral("/HTML/BODY/P[2]");
    a.xpathOffsetStart = 3;
    a.xpathOffsetEnd = 9;
    a.fileIndex = 4;
    a.pagePercent = 57;
    a.pageNo = 12;
    a.sentence = QStringLiteral("문장 ") + Tricky;
    a.memo = QStringLiteral("메모 ") + Tricky;
    a.modifiedTime = QStringLiteral("2021-03-04 05:06:07");
    a.statusCd = QStringLiteral("C");
    a.seq = 8;
    return a;
}

// Uses EXPECT, so one run reports all the differing fields. The argument order matters: pageNo is
// tested on the loaded side alone, and a saved sample with its 12 would fail there.
void expectSameAnnotation(const CoreBookAnnotation &loaded, const CoreBookAnnotation &saved)
{
    EXPECT_EQ(loaded.ebookId, saved.ebookId);
    EXPECT_EQ(loaded.annotationId, saved.annotationId);
    EXPECT_EQ(loaded.annotationType, saved.annotationType);
    EXPECT_EQ(loaded.annotationDrawType, saved.annotationDrawType);
    EXPECT_EQ(loaded.highlightColor, saved.highlightColor);
    EXPECT_EQ(loaded.posType, saved.posType);
    EXPECT_EQ(loaded.startPos, saved.startPos);
    EXPECT_EQ(loaded.endPos, saved.endPos);
    EXPECT_EQ(loaded.xpathStart, saved.xpathStart);
    EXPECT_EQ(loaded.xpathEnd, saved.xpathEnd);
    EXPECT_EQ(loaded.xpathOffsetStart, saved.xpathOffsetStart);
    EXPECT_EQ(loaded.xpathOffsetEnd, saved.xpathOffsetEnd);
    EXPECT_EQ(loaded.fileIndex, saved.fileIndex);
    EXPECT_EQ(loaded.pagePercent, saved.pagePercent);
    EXPECT_EQ(loaded.sentence, saved.sentence);
    EXPECT_EQ(loaded.memo, saved.memo);
    EXPECT_EQ(loaded.modifiedTime, saved.modifiedTime);
    EXPECT_EQ(loaded.statusCd, saved.statusCd);
    EXPECT_EQ(loaded.seq, saved.seq);
    EXPECT_EQ(loaded.pageNo, 0); // not stored
}

// ---- Bookshelves ---------------------------------------------------------

TEST_F(OrvelDBReadingRows, ShelvesLoadBySequenceWithTheirNamesUnchanged)
{
    run(QStringLiteral("delete from BookShelf"));
    // Saved out of order: a load in insertion order would give 2, 0, 1 and fail, while one sorted
    // by sequence gives 0, 1, 2.
    for (int sequence : {2, 0, 1}) {
        CoreBookShelf shelf(Tricky + QString::number(sequence), sequence, CoreBookShelf::UserShelf);
        ASSERT_TRUE(db().SaveBookShelfInfo(shelf));
    }
    const QVariantMap row = rowsOf(QStringLiteral("select name from BookShelf where sequence = 0")).first();
    // The name has two apostrophes but its column has none, so names are stored encoded. The load
    // has to undo exactly that, and SQL that reads the column directly gets the encoded form.
    EXPECT_FALSE(row.value(QStringLiteral("name")).toString().contains(u'\''));
    const auto shelves = db().LoadBookShelfInfo();
    ASSERT_TRUE(shelves);
    ASSERT_EQ(shelves->size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shelves->at(i)->sequence, i);
        EXPECT_EQ(shelves->at(i)->name, Tricky + QString::number(i));
        EXPECT_EQ(shelves->at(i)->type, CoreBookShelf::UserShelf);
    }
    run(QStringLiteral("delete from BookShelf"));
    const auto none = db().LoadBookShelfInfo();
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

TEST_F(OrvelDBReadingRows, AThousandShelvesMadeAtOnceKeepAThousandRows)
{
    // These shelves share one name and are built in quick succession, and saves upsert by id. If
    // two of them got the same id, the later would overwrite the earlier and the count would fall
    // short. 1000 new rows and the default shelf make 1001.
    for (int sequence = 0; sequence < 1000; ++sequence) {
        CoreBookShelf shelf(QStringLiteral("책장"), sequence, CoreBookShelf::UserShelf);
        ASSERT_TRUE(db().SaveBookShelfInfo(shelf));
    }
    EXPECT_EQ(countOf(QStringLiteral("BookShelf")), 1001);
}

TEST_F(OrvelDBReadingRows, ShelfIsUpsertedByIdAndDeletedOnlyWhenStored)
{
    CoreBookShelf shelf(QStringLiteral("소설"), 1, CoreBookShelf::UserShelf);
    EXPECT_FALSE(db().DeleteBookShelfInfo(shelf));
    ASSERT_TRUE(db().SaveBookShelfInfo(shelf));
    // The object keeps its bookshelfId while name and sequence change, so the second save must
    // update the row. The count stays at 2, the default shelf and this one; an insert would make
    // it 3.
    shelf.name = QStringLiteral("장편 소설");
    shelf.sequence = 3;
    ASSERT_TRUE(db().SaveBookShelfInfo(shelf));
    EXPECT_EQ(countOf(QStringLiteral("BookShelf")), 2);
    const auto shelves = db().LoadBookShelfInfo();
    ASSERT_TRUE(shelves);
    // last() finds this shelf because the load sorts by sequence, and 3 comes after the default
    // shelf's 0.
    EXPECT_EQ(shelves->last()->bookshelfId, shelf.bookshelfId);
    EXPECT_EQ(shelves->last()->name, QStringLiteral("장편 소설"));
    EXPECT_EQ(shelves->last()->sequence, 3);
    EXPECT_TRUE(db().DeleteBookShelfInfo(shelf));
    EXPECT_EQ(countOf(QStringLiteral("BookShelf")), 1);
}

// ---- Annotations ---------------------------------------------------------

TEST_F(OrvelDBReadingRows, AnnotationsOfABookRoundTripAndABookWithoutAnyGivesNone)
{
    // A book without annotations gives a null list, not an empty one as shelves do, so callers
    // must test the pointer before using it.
    EXPECT_FALSE(db().LoadBookAnnotationInfo(QStringLiteral("E1")));
    const CoreBookAnnotation saved = annotation(QStringLiteral("E1"), QStringLiteral("a1"));
    ASSERT_TRUE(db().SaveBookAnnotation(saved));
    const QVariantMap row = rowsOf(QStringLiteral("select memo, sentence from BookAnnotation")).first();
    EXPECT_FALSE(row.value(QStringLiteral("memo")).toString().contains(u'\n'));
    const auto loaded = db().LoadBookAnnotationInfo(QStringLiteral("E1"));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->size(), 1);
    expectSameAnnotation(*loaded->first(), saved);
    expectSameAnnotation(*db().LoadBookAnnotation(QStringLiteral("a1")), saved);
    EXPECT_FALSE(db().LoadBookAnnotationInfo(QStringLiteral("E2")));
}

TEST_F(OrvelDBReadingRows, UnknownAnnotationIdGivesTheDefaultAnnotationAndWritesNothing)
{
    const auto a = db().LoadBookAnnotation(QStringLiteral("nothing"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->annotationId, QStringLiteral("nothing"));
    EXPECT_EQ(a->annotationType, 0);
    EXPECT_EQ(a->annotationDrawType, 1);
    EXPECT_EQ(a->highlightColor, QStringLiteral("ffd700"));
    // Qt tells an empty string from a null one although == treats them as equal, so both are
    // checked. These six default to empty text, while the three fields after the loop stay null.
    for (const QString *text : {&a->endPos, &a->memo, &a->modifiedTime, &a->sentence, &a->xpathEnd, &a->xpathStart}) {
        EXPECT_FALSE(text->isNull());
        EXPECT_TRUE(text->isEmpty());
    }
    EXPECT_TRUE(a->ebookId.isNull());
    EXPECT_TRUE(a->startPos.isNull());
    EXPECT_TRUE(a->statusCd.isNull());
    EXPECT_EQ(a->seq, 0);
    EXPECT_EQ(countOf(QStringLiteral("BookAnnotation")), 0);
}

TEST_F(OrvelDBReadingRows, AnnotationSaveUpdatesOnlyItsOwnBooksRowAndSaysWhenItWroteNothing)
{
    CoreBookAnnotation saved = annotation(QStringLiteral("E1"), QStringLiteral("a1"));
    ASSERT_TRUE(db().SaveBookAnnotation(saved));
    saved.memo = QStringLiteral("고친 메모");
    saved.statusCd = QStringLiteral("U");
    EXPECT_TRUE(db().SaveBookAnnotation(saved));
    EXPECT_EQ(db().LoadBookAnnotation(QStringLiteral("a1"))->memo, QStringLiteral("고친 메모"));

    // Same annotation id under another book. The save neither moves the a1 row to E2 nor adds a
    // second one: it answers false, the count stays at 1 and the memo keeps its earlier text.
    CoreBookAnnotation elsewhere = saved;
    elsewhere.ebookId = QStringLiteral("E2");
    elsewhere.memo = QStringLiteral("다른 책");
    EXPECT_FALSE(db().SaveBookAnnotation(elsewhere));
    EXPECT_EQ(countOf(QStringLiteral("BookAnnotation")), 1);
    EXPECT_EQ(db().LoadBookAnnotation(QStringLiteral("a1"))->memo, QStringLiteral("고친 메모"));
}

TEST_F(OrvelDBReadingRows, AnnotationDeletesAnswerNoWhenNothingMatches)
{
    ASSERT_TRUE(db().SaveBookAnnotation(annotation(QStringLiteral("E1"), QStringLiteral("a1"))));
    ASSERT_TRUE(db().SaveBookAnnotation(annotation(QStringLiteral("E1"), QStringLiteral("a2"))));
    ASSERT_TRUE(db().SaveBookAnnotation(annotation(QStringLiteral("E2"), QStringLiteral("b1"))));
    // The book matches but the id doesn't, so nothing goes. The next deletes take a1 and then b1,
    // which leaves a2 as the row that the delete for the whole book E1 still finds.
    EXPECT_FALSE(db().DeleteBookAnnotation(annotation(QStringLiteral("E1"), QStringLiteral("zz"))));
    EXPECT_TRUE(db().DeleteBookAnnotation(annotation(QStringLiteral("E1"), QStringLiteral("a1"))));
    EXPECT_FALSE(db().DeleteBookAnnotationByUnqiueId(QStringLiteral("a1")));
    EXPECT_TRUE(db().DeleteBookAnnotationByUnqiueId(QStringLiteral("b1")));
    EXPECT_FALSE(db().DeleteBookAnnotationById(QStringLiteral("E3")));
    EXPECT_TRUE(db().DeleteBookAnnotationById(QStringLiteral("E1")));
    EXPECT_EQ(countOf(QStringLiteral("BookAnnotation")), 0);
}

// ---- Reading settings ----------------------------------------------------

TEST_F(OrvelDBReadingRows, KeyWithoutSettingsGetsTheDefaultsAndNothingIsStored)
{
    // Asks twice because a first call that stored its defaults would go unnoticed in a single
    // pass. The count of 0 after the loop confirms that loading doesn't write.
    for (int call = 0; call < 2; ++call) {
        const auto config = db().LoadBookConfig(QStringLiteral("EPUB"));
        ASSERT_TRUE(config);
        EXPECT_EQ(config->uniqueId, QStringLiteral("EPUB"));
        EXPECT_EQ(config->fontSize, 100);
        EXPECT_EQ(config->lineHeight, 1.0f);
        EXPECT_EQ(config->paragraphMargin, 0.0f);
        EXPECT_EQ(config->topBottomMargin, 2.0f);
        EXPECT_EQ(config->leftRightMargin, 2.0f);
        EXPECT_EQ(config->textAlign, 4);
        EXPECT_EQ(config->paragraphIndent, 0.0f);
        EXPECT_EQ(config->pageMode, 2);
        EXPECT_EQ(config->themeIdx, 0);
        EXPECT_FALSE(config->keepStyle || config->useGlobal);
        EXPECT_EQ(config->fontFamily, QStringLiteral(""));
        EXPECT_FALSE(config->fontFamily.isNull());
    }
    EXPECT_EQ(countOf(QStringLiteral("BookConfig")), 0);
    EXPECT_FALSE(db().DeleteBookConfig(QStringLiteral("EPUB")));
}

TEST_F(OrvelDBReadingRows, SettingsRoundTripWithDecimalTextsAndStrictFlags)
{
    CoreBookConfig config;
    config.uniqueId = QStringLiteral("mivo_paxel_E110");
    config.backColor = QStringLiteral("E3B98F");
    config.fontColor = QStringLiteral("000000");
    config.fontFamily = QStringLiteral("나눔고딕");
    config.fontPath = QStringLiteral("/usr/share/fonts/truetype/nanum/NanumGothic.ttf");
    config.fontWeight = QStringLiteral("bold");
    config.fontSize = 120;
    // The fractions used here (1.5, 0.25, 1.75, 0.5) are exact in binary and fit in six decimals,
    // so they survive the trip through text and can be compared for equality.
    config.lineHeight = 1.5f;
    config.paragraphMargin = 0.25f;
    config.topBottomMargin = 3.0f;
    config.leftRightMargin = 1.75f;
    config.textAlign = 1;
    config.paragraphIndent = 0.5f;
    config.keepStyle = true;
    config.useGlobal = true;
    config.themeIdx = 3;
    config.pageMode = 1;
    config.firstPageTwoPageMode = 1;
    config.fitMode = 2;
    config.pageDirection = 1;
    ASSERT_TRUE(db().SaveBookConfig(config));
    const QVariantMap row = rowsOf(QStringLiteral("select * from BookConfig")).first();
    // Floats are kept as text with six decimals, so 1.5f becomes 1.500000. Some columns are named
    // unlike their fields: topBottomMargin goes to TBMargin, and firstPageTwoPageMode to
    // DualViewIn1Page.
    EXPECT_EQ(row.value(QStringLiteral("lineHeight")).toString(), QStringLiteral("1.500000"));
    EXPECT_EQ(row.value(QStringLiteral("TBMargin")).toString(), QStringLiteral("3.000000"));
    EXPECT_EQ(row.value(QStringLiteral("LRMargin")).toString(), QStringLiteral("1.750000"));
    EXPECT_EQ(row.value(QStringLiteral("DualViewIn1Page")).toString(), QStringLiteral("1"));
    EXPECT_FALSE(row.value(QStringLiteral("font")).isValid());

    const auto loaded = db().LoadBookConfig(config.uniqueId);
    EXPECT_EQ(loaded->backColor, config.backColor);
    EXPECT_EQ(loaded->fontColor, config.fontColor);
    EXPECT_EQ(loaded->fontFamily, config.fontFamily);
    EXPECT_EQ(loaded->fontPath, config.fontPath);
    EXPECT_EQ(loaded->fontWeight, config.fontWeight);
    EXPECT_EQ(loaded->fontSize, 120);
    EXPECT_EQ(loaded->lineHeight, 1.5f);
    EXPECT_EQ(loaded->paragraphMargin, 0.25f);
    EXPECT_EQ(loaded->topBottomMargin, 3.0f);
    EXPECT_EQ(loaded->leftRightMargin, 1.75f);
    EXPECT_EQ(loaded->textAlign, 1);
    EXPECT_EQ(loaded->paragraphIndent, 0.5f);
    EXPECT_TRUE(loaded->keepStyle);
    EXPECT_TRUE(loaded->useGlobal);
    EXPECT_EQ(loaded->themeIdx, 3);
    EXPECT_EQ(loaded->pageMode, 1);
    EXPECT_EQ(loaded->firstPageTwoPageMode, 1);
    EXPECT_EQ(loaded->fitMode, 2);
    EXPECT_EQ(loaded->pageDirection, 1);

    // Puts values in the row that the save above didn't write. A flag is true for 1 but not for 2
    // or NULL, text that isn't a number loads as 0.0, and a NULL size as 0. The defaults 1.0 and
    // 100 don't step in, because they belong to a missing row.
    run(QStringLiteral("update BookConfig set keepStyle = 2, useGlobal = NULL, lineHeight = 'wide', fontSize = NULL"));
    const auto odd = db().LoadBookConfig(config.uniqueId);
    EXPECT_FALSE(odd->keepStyle);
    EXPECT_FALSE(odd->useGlobal);
    EXPECT_EQ(odd->lineHeight, 0.0f);
    EXPECT_EQ(odd->fontSize, 0);
}

TEST_F(OrvelDBReadingRows, SettingsAreUpsertedByKeyAndDefaultsInsertedOnlyOnce)
{
    // The first insert makes the row; the second finds the key taken and answers false. The later
    // save under the same key updates that row, so the count is still 1.
    EXPECT_TRUE(db().InsertDefaultBookConfig(QStringLiteral("PDF")));
    EXPECT_FALSE(db().InsertDefaultBookConfig(QStringLiteral("PDF")));
    const QVariantMap row = rowsOf(QStringLiteral("select * from BookConfig")).first();
    EXPECT_EQ(row.value(QStringLiteral("lineHeight")).toString(), QStringLiteral("1.000000"));
    EXPECT_EQ(row.value(QStringLiteral("fontSize")).toString(), QStringLiteral("100"));
    EXPECT_EQ(row.value(QStringLiteral("fontFamily")).toString(), QStringLiteral(""));
    CoreBookConfig config = *db().LoadBookConfig(QStringLiteral("PDF"));
    config.fitMode = 2;
    ASSERT_TRUE(db().SaveBookConfig(config));
    EXPECT_EQ(countOf(QStringLiteral("BookConfig")), 1);
    EXPECT_EQ(db().LoadBookConfig(QStringLiteral("PDF"))->fitMode, 2);
    EXPECT_TRUE(db().DeleteBookConfig(QStringLiteral("PDF")));
    EXPECT_EQ(countOf(QStringLiteral("BookConfig")), 0);
}

} // namespace
