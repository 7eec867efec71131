/*
 * Follows an annotation from the EPUB engine's form to the stored record and the sync requests,
 * and also covers the memo editor, the share notices and the hand-over to the next volume. The
 * first two tests call the conversion and placement functions directly. The others open a viewer,
 * call its engine callbacks by hand, and compare the viewer's own lists, the records read back
 * from storage and the statuses that reached the fake store. Tests that need a store book set it
 * up before openViewer, and those that check a page percent set totalPageNo before the callback
 * that creates the annotation.
 */
#include "EpubViewerTestSupport.h"

#include "EpubRecordConversions.h"
#include "JOVePubPopupPosition.h"
#include "Localized.h"
#include "NotificationCenter.h"
#include "StringFormat.h"
#include "ViewerAlert.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <algorithm>

namespace {

// Converts each engine annotation to a record and back. Types 1, 2 and 3 keep their number, and
// the unlisted type 7 is taken as a memo (3). Only a memo keeps its memo text. The percent is the
// page's share of the total without its fraction: page 37 of 300 is 12.33 and gives 12, page 1 of
// 3 gives 33.
TEST(EpubAnnotationMapping, EngineAnnotationToRecord)
{
    struct Case {
        const char *name;
        int engineType;
        QString color;
        QString memo;
        int pageNo;
        // Page count handed to the conversion. With 0 the expected percent is 0, so the conversion
        // must not divide by it.
        int total;
        int type;
        QString recordColor;
        QString recordMemo;
        int percent;
    };
    const Case cases[] = {
        {"bookmark", 1, QString(), QString(), 37, 300, 1, QStringLiteral(""), QStringLiteral(""), 12},
        {"highlightKeepsItsColourNotItsMemo", 2, QStringLiteral("#ffd700"), QStringLiteral("ignored"), 150, 300, 2,
         QStringLiteral("#ffd700"), QStringLiteral(""), 50},
        {"memo", 3, QStringLiteral("#228b22"), QStringLiteral("a note"), 300, 300, 3, QStringLiteral("#228b22"),
         QStringLiteral("a note"), 100},
        {"otherTypeIsAMemo", 7, QString(), QStringLiteral("n"), 1, 3, 3, QStringLiteral(""), QStringLiteral("n"), 33},
        {"noTotalYet", 2, QStringLiteral("#ff0000"), QString(), 12, 0, 2, QStringLiteral("#ff0000"), QStringLiteral(""),
         0},
    };
    for (const Case &c : cases) {
        JOVePubAnnotation engine;
        engine.setAnnotationId(QStringLiteral("bhl-1"));
        engine.setType(c.engineType);
        engine.setVersion(1);
        engine.setDrawType(1);
        engine.setSpineID(QStringLiteral("4"));
        engine.setSelectedText(QStringLiteral("words"));
        engine.setColor(c.color);
        engine.setMemo(c.memo);
        engine.setPageNo(c.pageNo);
        engine.setStartPos(QStringLiteral("/4/2:0"));
        engine.setEndXPath(QStringLiteral("/html/body/p[2]"));
        engine.setEndXPathOffset(9);
        const auto record = EpubRecordConversions::createScrapData(engine, QStringLiteral("E-9"), c.total);
        EXPECT_EQ(record->annotationType, c.type) << c.name;
        EXPECT_EQ(record->highlightColor, c.recordColor) << c.name;
        // A null QString compares equal to an empty one, so the comparison above cannot tell them
        // apart; this line demands an empty colour that is not null.
        EXPECT_FALSE(record->highlightColor.isNull()) << c.name;
        EXPECT_EQ(record->memo, c.recordMemo) << c.name;
        EXPECT_EQ(record->pagePercent, c.percent) << c.name;
        EXPECT_EQ(record->annotationId, QStringLiteral("bhl-1")) << c.name;
        EXPECT_EQ(record->ebookId, QStringLiteral("E-9")) << c.name;
        // The spine id is text in the engine and a number in the record: "4" becomes 4 here and
        // "4" again on the way back.
        EXPECT_EQ(record->fileIndex, 4) << c.name;
        EXPECT_EQ(record->posType, 1) << c.name;
        EXPECT_EQ(record->annotationDrawType, 1) << c.name;
        EXPECT_EQ(record->pageNo, c.pageNo) << c.name;
        EXPECT_EQ(record->startPos, QStringLiteral("/4/2:0")) << c.name;
        EXPECT_EQ(record->xpathEnd, QStringLiteral("/html/body/p[2]")) << c.name;
        EXPECT_EQ(record->xpathOffsetEnd, 9) << c.name;
        EXPECT_EQ(record->statusCd, QStringLiteral("C")) << c.name;
        EXPECT_EQ(record->seq, 0) << c.name;
        // Only the length is compared, which keeps the test independent of the actual time.
        EXPECT_EQ(record->modifiedTime.size(), 19) << c.name;

        // Back to the engine's form, as the next opening does.
        const auto back = EpubRecordConversions::createEpubAnnotation(*record);
        // The way back restores the record's values, not the engine's first ones: type 7 returns
        // as 3, and a highlight's memo returns empty.
        EXPECT_EQ(back->Type(), c.type) << c.name;
        EXPECT_EQ(back->SpineID(), QStringLiteral("4")) << c.name;
        EXPECT_EQ(back->Color(), c.recordColor) << c.name;
        EXPECT_EQ(back->Memo(), c.recordMemo) << c.name;
    }
}

// The editor is 320 by 300 and y counts from the bottom. When it would cross the right or upper
// edge it moves by its own whole size to the other side of the point, instead of being pushed just
// inside. At x 1100 it would end at 1420, past 1280, so it goes to 1100 - 320 = 780; at y 400 it
// would end at 700, past 675, so it goes to 100. Negative coordinates become 0.
TEST(EpubMemoEditor, PlacementNearTheEdges)
{
    struct Case {
        const char *name;
        int x, y;
        int placedX, placedY;
    };
    const QSize bounds(1280, 675);
    const Case cases[] = {
        {"middle", 400, 200, 400, 200},
        {"nearRightEdge", 1100, 200, 780, 200},
        {"nearTopOfTheBottomLeftBasedView", 400, 400, 400, 100},
        {"leftOfThePage", -30, 200, 0, 200},
        {"belowThePage", 400, -15, 400, 0},
        {"nearBothEdges", 1000, 500, 680, 200},
    };
    for (const Case &c : cases) {
        JOVePubPopupPosition position;
        position.setX(c.x);
        position.setY(c.y);
        const QRect frame = JOVePubViewController::memoPopupFrame(position, bounds);
        EXPECT_EQ(frame, QRect(c.placedX, c.placedY, 320, 300)) << c.name;
        // The function also writes the corrected place back into the position it was given, so a
        // caller's object changes along with the returned frame.
        EXPECT_EQ(position.X(), c.placedX) << c.name;
        EXPECT_EQ(position.Y(), c.placedY) << c.name;
    }
}

TEST_F(EpubViewerTest, MemoIsCutAt1024CharactersWithItsCounter)
{
    openViewer();
    auto position = std::make_shared<JOVePubPopupPosition>();
    position->setX(100);
    position->setY(100);
    viewer->OnMemoMenuSelected(position, QStringLiteral("selected <b>words</b>"), QStringLiteral("#ffd700"), 0);
    ASSERT_FALSE(viewer->uMemoPopupBaseView->isHidden());
    EXPECT_TRUE(viewer->uePubView->preventInteraction());
    EXPECT_EQ(viewer->uMemoPopupSelectedTextView->toPlainText(), QStringLiteral("selected <b>words</b>"))
        << "the book's text is shown as it stands";

    // Builds the expected title from the same localized format the viewer uses, so the check holds
    // in whichever language is loaded.
    const auto counter = [](int length) {
        return StringFormat::format(Localized::string(QStringLiteral("MemoCharLenTitle")), length, 1024);
    };
    // Exactly at the limit: all 1024 characters must stay, which catches a cut that comes one too
    // early.
    viewer->uMemoPopupMemoTextField->setPlainText(QString(1024, QLatin1Char('a')));
    EXPECT_EQ(viewer->uMemoPopupMemoTextField->toPlainText().size(), 1024);
    EXPECT_EQ(viewer->uMemoPopupTitleLb->text(), counter(1024));

    viewer->uMemoPopupMemoTextField->clear();
    // Inserting at the cursor is a different way in than replacing the whole text, and the limit
    // must hold for both. Of 1100 characters the first 1024 stay and 76 are dropped, and the
    // counter shows the length after the cut.
    viewer->uMemoPopupMemoTextField->insertPlainText(QString(1100, QLatin1Char('b')));
    EXPECT_EQ(viewer->uMemoPopupMemoTextField->toPlainText(), QString(1024, QLatin1Char('b')));
    EXPECT_EQ(viewer->uMemoPopupTitleLb->text(), counter(1024));

    // Return and Tab type into the memo rather than leaving it.
    viewer->uMemoPopupMemoTextField->setPlainText(QStringLiteral("x"));
    EXPECT_FALSE(viewer->uMemoPopupMemoTextField->tabChangesFocus());

    // Cancelling has to undo everything the opening did: the editor, the layer that blocks the
    // page, and the engine view's input block. If the last one stayed, the reader could no longer
    // use the page.
    viewer->onMemoPopupCancel();
    EXPECT_TRUE(viewer->uMemoPopupBaseView->isHidden());
    EXPECT_TRUE(viewer->uBlockActionBaseAlertView->isHidden());
    EXPECT_FALSE(viewer->uePubView->preventInteraction());
}

TEST_F(EpubViewerTest, MemoMenuWithoutTextOpensNothing)
{
    openViewer();
    viewer->OnMemoMenuSelected(std::make_shared<JOVePubPopupPosition>(), QString(), QStringLiteral("#ffd700"), 0);
    EXPECT_TRUE(viewer->uMemoPopupBaseView->isHidden());
    // The colour is taken over even though no editor opens, so it is set before, or regardless of,
    // the check for empty text.
    EXPECT_EQ(viewer->memoColor, QStringLiteral("#ffd700"));
}

TEST_F(EpubViewerTest, OwnBookmarkIsStoredAtOnceAndNeverSent)
{
    openViewer();
    // The stored percent is worked out from this count, so it is set before the bookmark arrives:
    // page 50 of 200 gives 25.
    viewer->totalPageNo = 200;
    viewer->OnBookmarkCreated(engineAnnotation(QStringLiteral("bbm-1"), 1, QString(), 50));
    EXPECT_TRUE(viewer->isBookmark);
    EXPECT_EQ(viewer->_bookMarkId, QStringLiteral("bbm-1"));
    EXPECT_FALSE(viewer->uBookmarkImageView->isHidden());
    // The viewer keeps the annotation in two lists, and both must gain the one entry.
    ASSERT_EQ(viewer->scrapListData.size(), 1);
    ASSERT_EQ(viewer->m_arrAnnotation.size(), 1);
    const auto record = storedRecord(QStringLiteral("bbm-1"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pagePercent, 25);

    viewer->OnBookmarkDeleted(QStringLiteral("bbm-1"));
    EXPECT_FALSE(viewer->isBookmark);
    // Deleting resets the id to a null string, which is stricter than an empty one.
    EXPECT_TRUE(viewer->_bookMarkId.isNull());
    EXPECT_TRUE(viewer->uBookmarkImageView->isHidden());
    EXPECT_TRUE(viewer->scrapListData.isEmpty());
    EXPECT_FALSE(storedRecord(QStringLiteral("bbm-1")));
    EXPECT_TRUE(sentStatuses().isEmpty()) << "a reader's own file is never sent";
}

// Moving on to the next volume saves and sends the place once: the host's
// release of the old viewer that follows must not send it again (that call
// waits for the store's answer on the GUI thread).
TEST_F(EpubViewerTest, TheNextVolumeSendsThePlaceOnce)
{
    const QString positionPath = QStringLiteral("/Service/Synchronization/SyncService/RequestLastReadPageSync");
    makeStoreBook();
    manager().m_AppInfo()->isSyncLastReadInfo = true;
    store.setReply(positionPath, FakeStore::Reply::json(R"J({"resultCode":"100"})J"));
    // V2 is not put in the book list itself; it hangs in the set's list, and the open book names
    // that set as its parent. The shared seriesCode 7 with serial numbers 1 and 2 makes V2 the
    // volume that follows.
    auto set = book(QStringLiteral("SET"), manager().GetDefaultBookShlef()->bookshelfId, QStringLiteral("user"));
    auto next = book(QStringLiteral("V2"), manager().GetDefaultBookShlef()->bookshelfId, QStringLiteral("user"));
    next->seriesCode = 7;
    next->serialNumber = 2;
    set->setEbookList.append(next);
    manager().m_BookList().insert(set->uniqueId, set);
    reading->seriesCode = 7;
    reading->serialNumber = 1;
    reading->parentCode = set->uniqueId;
    openViewer();
    int opened = 0;
    // Counts the requests to open a viewer; no second viewer is created by this observer.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("ShowEPUBViewer"), nullptr,
                                                    [&](const Notification &) { ++opened; });

    // Page 20 of 20, so the book is at its end. The false that follows reports a failed turn past
    // the last page, which raises the offer of the next volume.
    viewer->OnDualPageChanged(20, 0, 20);
    viewer->OnPageCantMoved(false);
    ASSERT_TRUE(viewer->lastPageNextBookAlert);
    viewer->alertYesButtonReturn();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(requestsTo(positionPath).size(), 1);
    // What the host does with the viewer it replaces.
    viewer->closeQuietly();
    EXPECT_EQ(requestsTo(positionPath).size(), 1) << "sent once";
    NotificationCenter::defaultCenter().removeObserver(this);
    const auto saved = manager().LoadBookInfo();
    const auto it = std::find_if(saved.begin(), saved.end(), [&](const auto &b) { return b->uniqueId == reading->uniqueId; });
    ASSERT_NE(it, saved.end());
    // Page 20 of 20 was saved as 100 percent. The list is loaded anew, so this looks at what was
    // stored and not at the open book object.
    EXPECT_EQ((*it)->lastReadPercent, 100);
}

TEST_F(EpubViewerTest, FailedCreationStoresNothing)
{
    openViewer();
    // A failed creation comes with no annotation, so the callback must look at the success flag
    // before it touches the pointer.
    viewer->OnAnnotationCreated(false, nullptr);
    EXPECT_TRUE(viewer->scrapListData.isEmpty());
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(EpubViewerTest, StoreBookRecordsAreStoredFirstWhateverTheStoreAnswers)
{
    makeStoreBook();
    // The store refuses each annotation request, so the checks below show that neither saving nor
    // deleting locally waits for a good answer.
    store.setReply(ScrapPath, FakeStore::Reply::json(R"J({"resultCode":"-1"})J", 500));
    openViewer();
    viewer->totalPageNo = 100;

    viewer->OnAnnotationCreated(true, engineAnnotation(QStringLiteral("bhl-1"), 2, QStringLiteral("#ffd700"), 10));
    EXPECT_TRUE(storedRecord(QStringLiteral("bhl-1"))) << "kept although the store answered 500";
    EXPECT_EQ(sentStatuses().last(), QStringLiteral("C"));

    viewer->OnAnnotationDeleted(QStringLiteral("bhl-1"));
    EXPECT_FALSE(storedRecord(QStringLiteral("bhl-1"))) << "gone although the store answered 500";
    EXPECT_EQ(sentStatuses().last(), QStringLiteral("D"));
    EXPECT_TRUE(viewer->scrapListData.isEmpty());
    EXPECT_TRUE(viewer->m_arrAnnotation.isEmpty());
}

// Saving and sending are separate decisions: each change is saved, but only a different type,
// colour, draw type or memo text of a memo is sent as "U".
TEST_F(EpubViewerTest, ChangesAreSentOnlyWhenTheyChangeTheRecord)
{
    makeStoreBook();
    store.setReply(ScrapPath, FakeStore::Reply::json(R"J({"resultCode":"100","syncEbookList":[]})J"));
    openViewer();
    viewer->totalPageNo = 100;
    viewer->OnAnnotationCreated(true, engineAnnotation(QStringLiteral("bhl-1"), 2, QStringLiteral("#ffd700"), 10));
    // The creation has already sent its own status, so the changes are counted from here.
    const int before = int(sentStatuses().size());

    struct Case {
        const char *name;
        int type;
        int drawType;
        QString color;
        QString memo;
        bool sent;
    };
    // The order matters, as each row is compared with the record the row before it left behind.
    // The third row's new colour is repeated in the fourth, so only the draw type differs there,
    // and the last row repeats its predecessor's memo and sends nothing.
    const Case cases[] = {
        {"movedToAnotherPageOnly", 2, 0, QStringLiteral("#ffd700"), QString(), false},
        {"memoOfAHighlightIsNotCompared", 2, 0, QStringLiteral("#ffd700"), QStringLiteral("x"), false},
        {"colour", 2, 0, QStringLiteral("#4169e1"), QString(), true},
        {"drawType", 2, 1, QStringLiteral("#4169e1"), QString(), true},
        {"highlightBecomesAMemo", 3, 1, QStringLiteral("#4169e1"), QStringLiteral("note"), true},
        {"memoText", 3, 1, QStringLiteral("#4169e1"), QStringLiteral("new note"), true},
        {"sameMemoAgain", 3, 1, QStringLiteral("#4169e1"), QStringLiteral("new note"), false},
    };
    int expected = before;
    for (const Case &c : cases) {
        // Each row moves the annotation from page 10 to page 40 and gives it new selected text.
        // Neither alone causes a request, though the text must still be saved.
        auto changed = engineAnnotation(QStringLiteral("bhl-1"), c.type, c.color, 40, c.memo);
        changed->setDrawType(c.drawType);
        changed->setSelectedText(QStringLiteral("text ") + QString::fromLatin1(c.name));
        viewer->OnAnnotationInfo(changed);
        if (c.sent)
            ++expected;
        const QStringList statuses = sentStatuses();
        EXPECT_EQ(statuses.size(), expected) << c.name;
        // Without this check, a row that sends nothing would be judged by the status an earlier
        // row sent.
        if (c.sent) {
            EXPECT_EQ(statuses.last(), QStringLiteral("U")) << c.name;
        }
        const auto record = storedRecord(QStringLiteral("bhl-1"));
        ASSERT_TRUE(record) << c.name;
        EXPECT_EQ(record->sentence, QStringLiteral("text ") + QString::fromLatin1(c.name)) << c.name << " is saved";
        EXPECT_EQ(record->annotationType, c.type) << c.name;
        EXPECT_EQ(record->pagePercent, 10) << c.name << ": the place stays";
    }
    // The engine's copy takes the new page 40, while the stored record above keeps the 10 percent
    // from its creation.
    EXPECT_EQ(viewer->m_arrAnnotation.first()->Type(), 3);
    EXPECT_EQ(viewer->m_arrAnnotation.first()->pageNo(), 40);
}

TEST_F(EpubViewerTest, ShareItemsOnlyShowTheNotice)
{
    openViewer();
    viewer->OnShareFacebookMenuSelected(QStringLiteral("a"));
    viewer->OnShareTwitterMenuSelected(QStringLiteral("b"));
    viewer->OnShareEvernoteMenuSelected(QStringLiteral("c"));
    ASSERT_EQ(alerts.shown.size(), 3);
    for (const AlertRequest &request : alerts.shown) {
        EXPECT_EQ(request.messageText, Localized::string(QStringLiteral("ServicePrepareText")));
        // One button only: the notice can be acknowledged but offers no choice.
        EXPECT_EQ(request.buttons, QStringList{Localized::string(QStringLiteral("ok"))});
    }
}

TEST_F(EpubViewerTest, BookmarkButtonDeletesOnlyTheShownPagesBookmark)
{
    openViewer();
    viewer->OnBookmarkCreated(engineAnnotation(QStringLiteral("bbm-1"), 1));
    viewer->uePubView->setAnnotation(viewer->m_arrAnnotation);
    // Another page without a bookmark is shown: the button makes one there.
    viewer->OnBookmarkExist(false, QString());
    EXPECT_TRUE(viewer->uBookmarkImageView->isHidden());
    // The bookmark report also leaves bottomViewPage at 0, the state in which the page history
    // begins to record.
    EXPECT_EQ(viewer->bottomViewPage, 0);

    // The report names the shown page's bookmark, and the button then works on that id: pressing
    // it removes the bookmark from the list and from storage.
    viewer->OnBookmarkExist(true, QStringLiteral("bbm-1"));
    viewer->onBookmark();
    EXPECT_FALSE(viewer->isBookmark);
    EXPECT_TRUE(viewer->scrapListData.isEmpty());
    EXPECT_FALSE(storedRecord(QStringLiteral("bbm-1")));
}

} // namespace
