/*
 * Checks how CoreBookAnnotation objects come into being: made locally with a generated id, made
 * with an id given by the engine, default constructed, or rebuilt from a store SyncItem. A
 * generated id is an MD5 digest in hex, a dot and the sequence number, and it is fixed when it is
 * made. The store tests share one filled item and follow its fields into a highlight, a memo or a
 * bookmark, each of which keeps a different part of it. Several tests also tell null texts from
 * empty ones, because QString compares the two as equal.
 */
#include "CoreBookAnnotation.h"
#include "QtPrinters.h"
#include "RecordValues.h"
#include "Utilities.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QString md5Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

TEST(CoreBookAnnotation, NewAnnotationIdIsTheDigestOfTheCurrentTime)
{
    QThread::msleep(2); // no id of an earlier test in this millisecond
    // The constructor reads the clock itself, so its exact millisecond is unknown. Taking the time
    // before and after brackets it, and the loop below tries each millisecond in that range until
    // one digest matches.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const CoreBookAnnotation annotation(QStringLiteral("E-1"), CoreBookAnnotation::Bookmark);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}\\.0$"));
    EXPECT_TRUE(form.match(annotation.annotationId).hasMatch()) << annotation.annotationId.toStdString();
    bool found = false;
    for (qint64 ms = before; ms <= after && !found; ++ms) {
        // The pattern has to yield the same text that the id is built from, since any difference
        // changes the whole digest.
        const QString time = Utilities::dateStringFromDate(QDateTime::fromMSecsSinceEpoch(ms),
                                                           QStringLiteral("yyyyMMddHHmmssSSSS"));
        found = annotation.annotationId == md5Hex(time) + QStringLiteral(".0");
    }
    EXPECT_TRUE(found);
}

TEST(CoreBookAnnotation, IdsMadeInTheSameInstantDiffer)
{
    // A set drops duplicates, so its size reaches 2000 only if no id repeats. The loop can make
    // several annotations within one millisecond, where the clock alone would not tell them apart.
    QSet<QString> ids;
    for (int i = 0; i < 2000; ++i)
        ids.insert(CoreBookAnnotation(QStringLiteral("E-1"), CoreBookAnnotation::Highlight).annotationId);
    EXPECT_EQ(ids.size(), 2000);
}

TEST(CoreBookAnnotation, IdEndsWithTheSequenceAtTheTimeItIsMade)
{
    CoreBookAnnotation annotation(QStringLiteral("E-1"), CoreBookAnnotation::Memo);
    // Assigning seq leaves the existing id alone: it still ends in ".0" from construction. Code
    // that changes seq must call generateUniqueID() to bring the suffix up to date, and that also
    // replaces the digest.
    annotation.seq = 57;
    const QString before = annotation.annotationId;
    EXPECT_TRUE(before.endsWith(QStringLiteral(".0")));
    annotation.generateUniqueID();
    // 32 hex digits, the dot and the two digits of 57 make 35.
    EXPECT_EQ(annotation.annotationId.size(), 35);
    EXPECT_TRUE(annotation.annotationId.endsWith(QStringLiteral(".57")));
    EXPECT_NE(annotation.annotationId.left(32), before.left(32));
}

TEST(CoreBookAnnotation, LocalAnnotationDefaults)
{
    const CoreBookAnnotation annotation(QStringLiteral("E-1"), CoreBookAnnotation::Highlight);
    EXPECT_EQ(annotation.ebookId, QStringLiteral("E-1"));
    EXPECT_EQ(annotation.annotationType, CoreBookAnnotation::Highlight);
    EXPECT_EQ(annotation.annotationDrawType, CoreBookAnnotation::Fill);
    EXPECT_EQ(annotation.statusCd, QStringLiteral("C"));
    EXPECT_EQ(annotation.seq, 0);
    EXPECT_EQ(annotation.posType, 0);
    const QDateTime modified = Utilities::dateFromString(annotation.modifiedTime);
    EXPECT_TRUE(modified.isValid());
    // The time is stored as text and read back, so up to two seconds of difference are accepted
    // for lost fractions and a slow run.
    EXPECT_LE(qAbs(modified.secsTo(QDateTime::currentDateTime())), 2);
    for (const QString &text : {annotation.highlightColor, annotation.startPos, annotation.endPos,
                                annotation.xpathStart, annotation.xpathEnd, annotation.sentence, annotation.memo}) {
        // isEmpty() is also true for a null QString, so both checks are needed to show that the
        // texts are set but empty.
        EXPECT_FALSE(text.isNull());
        EXPECT_TRUE(text.isEmpty());
    }
}

TEST(CoreBookAnnotation, EngineIdIsKeptEvenWhenEmpty)
{
    // An id passed in is taken as it is, with no digest or sequence suffix added.
    const CoreBookAnnotation engine(QStringLiteral("E-1"), QStringLiteral("engine-7"), CoreBookAnnotation::Memo);
    EXPECT_EQ(engine.annotationId, QStringLiteral("engine-7"));
    EXPECT_EQ(engine.statusCd, QStringLiteral("C"));
    // An empty id does not trigger generation either. The comparison with "" would also pass for a
    // null text, hence the isNull() check after it.
    const CoreBookAnnotation empty(QStringLiteral("E-1"), QStringLiteral(""), CoreBookAnnotation::Memo);
    EXPECT_EQ(empty.annotationId, QStringLiteral(""));
    EXPECT_FALSE(empty.annotationId.isNull());
}

TEST(CoreBookAnnotation, PlainRecordHoldsNothing)
{
    // Unlike the constructors that take a book id, the default one generates no id and sets no
    // status, so both texts stay null.
    const CoreBookAnnotation plain;
    EXPECT_TRUE(plain.annotationId.isNull());
    EXPECT_TRUE(plain.statusCd.isNull());
    EXPECT_EQ(plain.annotationType, 0);
}

// Start and end values differ in each pair (offsets 3 and 18, paths ending in :3 and :18, p[9] and
// p[10]), so swapped fields show up in the tests that use this item.
CoreBookAnnotation::SyncItem markedItem(const QString &backColor)
{
    CoreBookAnnotation::SyncItem item;
    item.seq = 57;
    item.chapterNo = 9;
    item.startOffset = 3;
    item.endOffset = 18;
    item.syncType = 1;
    item.pagePercent = 64;
    item.startPath = QStringLiteral("epubcfi(/6/18!/4/2/1:3)");
    item.endPath = QStringLiteral("epubcfi(/6/18!/4/2/1:18)");
    item.regDt = QStringLiteral("2024-04-30 22:00:00");
    item.backColor = backColor;
    item.selectedText = QStringLiteral("고른 문장");
    item.memo = QStringLiteral("메모");
    item.xpathStartPath = QStringLiteral("/html/body/p[9]");
    item.xpathEndPath = QStringLiteral("/html/body/p[10]");
    return item;
}

TEST(CoreBookAnnotation, StoreItemsGiveTheirLookAsDrawTypeAndColour)
{
    // Only the exact text "UNDERLINE" selects the underline style, which then gets the fixed
    // colour #ff0000. Any other text means Fill and is passed on as the colour unchecked, so
    // lower-case "underline" ends up as a colour.
    const struct {
        const char *backColor;
        int drawType;
        const char *colour;
    } cases[] = {
        {"UNDERLINE", CoreBookAnnotation::Underline, "#ff0000"},
        {"#00ff00", CoreBookAnnotation::Fill, "#00ff00"},
        {"", CoreBookAnnotation::Fill, ""},
        {"underline", CoreBookAnnotation::Fill, "underline"},
    };
    for (const auto &c : cases) {
        const auto item = markedItem(QString::fromLatin1(c.backColor));
        // Highlights and memos must read backColor alike, so each case runs through both builders.
        for (const CoreBookAnnotation &made :
             {CoreBookAnnotation::initWithHighlightInfo(item, QStringLiteral("E-1"), 57, QStringLiteral("U")),
              CoreBookAnnotation::initWithMemoInfo(item, QStringLiteral("E-1"), 57, QStringLiteral("U"))}) {
            EXPECT_EQ(made.annotationDrawType, c.drawType) << c.backColor;
            EXPECT_EQ(made.highlightColor, QString::fromLatin1(c.colour)) << c.backColor;
        }
    }
}

TEST(CoreBookAnnotation, MemoItemBecomesAMemoOfTheBook)
{
    const CoreBookAnnotation memo =
        CoreBookAnnotation::initWithMemoInfo(markedItem(QStringLiteral("#00ff00")), QStringLiteral("E-1"), 57,
                                             QStringLiteral("D"));
    EXPECT_EQ(memo.annotationType, CoreBookAnnotation::Memo);
    EXPECT_EQ(memo.ebookId, QStringLiteral("E-1"));
    EXPECT_EQ(memo.statusCd, QStringLiteral("D"));
    EXPECT_EQ(memo.seq, 57);
    // The item's chapterNo arrives as fileIndex.
    EXPECT_EQ(memo.fileIndex, 9);
    // An annotation made locally has posType 0 instead.
    EXPECT_EQ(memo.posType, 1);
    EXPECT_EQ(memo.pagePercent, 64);
    EXPECT_EQ(memo.pageNo, 0);
    EXPECT_EQ(memo.startPos, QStringLiteral("epubcfi(/6/18!/4/2/1:3)"));
    EXPECT_EQ(memo.endPos, QStringLiteral("epubcfi(/6/18!/4/2/1:18)"));
    EXPECT_EQ(memo.xpathStart, QStringLiteral("/html/body/p[9]"));
    EXPECT_EQ(memo.xpathEnd, QStringLiteral("/html/body/p[10]"));
    EXPECT_EQ(memo.xpathOffsetStart, 3);
    EXPECT_EQ(memo.xpathOffsetEnd, 18);
    EXPECT_EQ(memo.sentence, QStringLiteral("고른 문장"));
    EXPECT_EQ(memo.memo, QStringLiteral("메모"));
    EXPECT_EQ(memo.modifiedTime, QStringLiteral("2024-04-30 22:00:00"));
    // The suffix is already .57 here, without a separate call to generateUniqueID() as after a
    // later change of seq.
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}\\.57$"));
    EXPECT_TRUE(form.match(memo.annotationId).hasMatch()) << memo.annotationId.toStdString();

    const CoreBookAnnotation highlight = CoreBookAnnotation::initWithHighlightInfo(
        markedItem(QStringLiteral("#00ff00")), QStringLiteral("E-1"), 57, QStringLiteral("U"));
    EXPECT_EQ(highlight.annotationType, CoreBookAnnotation::Highlight);
    // The shared item does carry a memo text, so this shows that the highlight builder leaves it
    // out.
    EXPECT_EQ(highlight.memo, QStringLiteral("")) << "a highlight has no memo";
    EXPECT_FALSE(highlight.memo.isNull());
    // Both come from equal items, yet the ids differ, so an annotationId cannot be used to
    // recognise a store item that was rebuilt.
    EXPECT_NE(highlight.annotationId, memo.annotationId) << "every rebuild gets a new id";
}

TEST(CoreBookAnnotation, BookmarkItemKeepsOnlyItsEnginePosition)
{
    const CoreBookAnnotation bookmark = CoreBookAnnotation::initWithBookmarkInfo(
        markedItem(QStringLiteral("UNDERLINE")), QStringLiteral("E-1"), 57, QStringLiteral("U"));
    EXPECT_EQ(bookmark.annotationType, CoreBookAnnotation::Bookmark);
    // The item says "UNDERLINE", but a bookmark ignores backColor: it stays Fill and its colour
    // stays empty.
    EXPECT_EQ(bookmark.annotationDrawType, CoreBookAnnotation::Fill);
    EXPECT_EQ(bookmark.startPos, QStringLiteral("epubcfi(/6/18!/4/2/1:3)"));
    // The memo text fills both sentence and memo; the item's selectedText is not used for a
    // bookmark.
    EXPECT_EQ(bookmark.sentence, QStringLiteral("메모"));
    EXPECT_EQ(bookmark.memo, QStringLiteral("메모"));
    // The item has values for all four of these, so empty results mean that the builder drops
    // them.
    for (const QString &text : {bookmark.highlightColor, bookmark.endPos, bookmark.xpathStart, bookmark.xpathEnd}) {
        EXPECT_FALSE(text.isNull());
        EXPECT_TRUE(text.isEmpty());
    }
    EXPECT_EQ(bookmark.xpathOffsetStart, 0);
    EXPECT_EQ(bookmark.xpathOffsetEnd, 0);

    // Texts the item lacks become empty texts.
    const CoreBookAnnotation bare = CoreBookAnnotation::initWithBookmarkInfo({}, QString(), 0, QString());
    // The book id and status passed in are null as well, and they too come out as empty texts.
    for (const QString &text : {bare.ebookId, bare.statusCd, bare.startPos, bare.sentence, bare.memo, bare.modifiedTime})
        EXPECT_FALSE(text.isNull());
    EXPECT_TRUE(bare.annotationId.endsWith(QStringLiteral(".0")));
}

} // namespace
