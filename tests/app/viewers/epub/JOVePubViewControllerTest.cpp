/*
 * Drives a viewer's callbacks by hand, in the order an engine would report them, and checks the
 * fields, widgets, alerts and notifications that result. The fixture keeps one book that is both
 * saved in the database and held in the manager's list, and the viewer works on that same object.
 * Page callbacks come first in most tests, because chapter, percentage and end-of-book behaviour
 * follow from the pages last reported. Alerts are answered by calling the viewer's return methods
 * directly, and saved results are read back from the database rather than from the shared book
 * object.
 */
#include "LibraryTestSupport.h"

#include "BaseKeyboardView.h"
#include "JOVPageSlider.h"
#include "JOVePubAnchor.h"
#include "JOVePubMacView.h"
#include "JOVePubViewController.h"
#include "NotificationCenter.h"
#include "OrvelButton.h"
#include "UrlOpener.h"
#include "ViewerAlert.h"
#include "ViewerAnchorAlert.h"

#include <QLabel>
#include <QSlider>
#include <QTextEdit>

#include <memory>

namespace {

// Callbacks called directly on a viewer whose engine never started.
class JOVePubViewControllerTest : public DataManagerTest {
protected:
    // The book must be saved and listed before the viewer is built on it, and the observer is
    // added before that too, so notifications posted during construction would also be recorded.
    void SetUp() override
    {
        DataManagerTest::SetUp();
        manager().LoadDataAsync(nullptr);
        reading = ownBook(QStringLiteral("B-1"));
        ASSERT_TRUE(manager().SaveBookInfo(reading));
        manager().m_BookList().insert(reading->uniqueId, reading);
        // The empty name subscribes to more than one notification, so the handler filters by name.
        // Without the filter, unrelated notifications would break the tests that compare the whole
        // list.
        NotificationCenter::defaultCenter().addObserver(this, QString(), nullptr, [this](const Notification &n) {
            if (n.name == QLatin1String("ShowMyLibrary") || n.name == QLatin1String("CloseViewer") ||
                n.name == QLatin1String("ShowEPUBViewer"))
                posted.append(n.name);
        });
        viewer = std::make_unique<JOVePubViewController>(QStringLiteral("JOVePubViewController"), reading);
        viewer->view()->resize(1280, 800);
        viewer->view()->show();
    }
    void TearDown() override
    {
        // The viewer goes first, while the manager and its database are still up. The observer
        // captures this fixture, so it has to be removed before the fixture is destroyed.
        viewer.reset();
        NotificationCenter::defaultCenter().removeObserver(this);
        DataManagerTest::TearDown();
    }

    // Builds the book in memory only. A caller that needs it in the database or in the manager's
    // list has to put it there itself.
    std::shared_ptr<CoreBookInfo> ownBook(const QString &uniqueId)
    {
        auto b = book(uniqueId, manager().GetDefaultBookShlef()->bookshelfId, QStringLiteral("user"));
        b->saleType = 4;
        b->title = QStringLiteral("Title ") + uniqueId;
        b->authorName = QStringLiteral("Kim Minsu");
        return b;
    }

    // Builds one contents entry in the engine's nested form. An entry without children gets no
    // navPoint key at all, rather than an empty list.
    static QVariantMap entry(const QString &text, int page, const QVariantList &children = {})
    {
        QVariantMap e{{QStringLiteral("text"), text}, {QStringLiteral("page"), page}};
        if (!children.isEmpty())
            e.insert(QStringLiteral("navPoint"), children);
        return e;
    }
    // Reads the top level only and does not descend into navPoint, so a nested entry shows up here
    // only once the viewer has flattened it.
    QStringList tocTexts() const
    {
        QStringList texts;
        for (const QVariant &e : viewer->m_arrTocDatas)
            texts.append(e.toMap().value(QStringLiteral("text")).toString());
        return texts;
    }
    // The stored record of the book, as the database has it.
    std::shared_ptr<CoreBookInfo> storedBook()
    {
        // Loads the records afresh on each call, so a change made to the shared book but never
        // saved is not seen. Returns null when no record has the book's id, which is why callers
        // assert on the result first.
        for (const auto &b : manager().LoadBookInfo())
            if (b->uniqueId == reading->uniqueId)
                return b;
        return nullptr;
    }
    // The search covers all descendants and counts hidden panels too, so a count of 0 means the
    // panels have really been taken off the view.
    int alertsOnView() const { return viewer->view()->findChildren<ViewerAlertPanel *>().size(); }

    std::shared_ptr<CoreBookInfo> reading;
    std::unique_ptr<JOVePubViewController> viewer;
    // Names of the three watched notifications in the order they arrived.
    QStringList posted;
};

// Page numbers start at -1, which differs from 0, a value that a later page change can report for
// an empty side.
TEST_F(JOVePubViewControllerTest, CreationPreparesTheState)
{
    EXPECT_EQ(viewer->bookInfo(), reading);
    EXPECT_EQ(viewer->content()->Title(), reading->title);
    EXPECT_TRUE(viewer->m_TwoPage);
    EXPECT_EQ(viewer->leftPageNo, -1);
    EXPECT_EQ(viewer->rightPageNo, -1);
    EXPECT_TRUE(viewer->m_bPrepareContent);
    EXPECT_EQ(viewer->_selectedScrapType, 2);
    EXPECT_EQ(viewer->selectedFontTableIdx, -1);
    EXPECT_TRUE(viewer->loadRes.res);
    EXPECT_EQ(viewer->rootView, viewer->view());
    EXPECT_FALSE(viewer->uHeaderView->isHidden());
    EXPECT_TRUE(viewer->uBottomView->isHidden());
    EXPECT_TRUE(viewer->percenText->isHidden());
    EXPECT_EQ(viewer->uHeaderView->geometry(), QRect(0, 0, 1280, 65));
    // The page area fills what the two bars leave: 800 - 65 - 60 = 675 high, from y 65 down to
    // 740. Both bottom views start at that 740, and the 60 high one reaches the window's edge.
    EXPECT_EQ(viewer->uePubView->geometry(), QRect(0, 65, 1280, 800 - 65 - 60));
    EXPECT_EQ(viewer->uBottomView->geometry(), QRect(0, 740, 1280, 30));
    EXPECT_EQ(viewer->ubottomBookInfoView->geometry(), QRect(0, 740, 1280, 60));
    // The count guards the whole set of callbacks, so adding or dropping one fails here even if it
    // is not among those named below.
    EXPECT_EQ(viewer->implementedOperations().count(), 34);
    EXPECT_TRUE(viewer->respondsTo(JOVePubMacViewDelegate::Operation::OnAnchorFired));
    EXPECT_TRUE(viewer->respondsTo(JOVePubMacViewDelegate::Operation::OnBookmarkCreated));
    EXPECT_TRUE(viewer->respondsTo(JOVePubMacViewDelegate::Operation::OnSelectionNothing));
    EXPECT_TRUE(viewer->respondsTo(JOVePubMacViewDelegate::Operation::OnSearchStart));
}

// The chapter is the last entry whose page is not after the left page. With entries at 1, 5 and 9,
// left page 4 gives row 0 and left page 40 stays on row 2. Left page 2 before a first entry at 3
// gives row -1 and an empty title.
TEST_F(JOVePubViewControllerTest, ChapterOfTheLeftPage)
{
    struct Case {
        const char *name;
        QList<int> pages;
        int left;
        int row;
        const char *title;
    };
    const Case cases[] = {
        {"insideFirstChapter", {1, 5, 9}, 4, 0, "c1"},
        {"onLastEntry", {1, 5, 9}, 9, 2, "c9"},
        {"pastLastEntry", {1, 5, 9}, 40, 2, "c9"},
        {"beforeFirstEntry", {3, 5, 9}, 2, -1, ""},
    };
    for (const Case &c : cases) {
        viewer->m_arrTocDatas.clear();
        for (int page : c.pages)
            viewer->m_arrTocDatas.append(entry(QStringLiteral("c%1").arg(page), page));
        // The page change itself recomputes the row and title, so the contents have to be in place
        // before this call.
        viewer->OnDualPageChanged(c.left, c.left + 1, 100);
        EXPECT_EQ(viewer->currentTocRow, c.row) << c.name;
        EXPECT_EQ(viewer->ubottomBookTitleLb->text(), QString::fromLatin1(c.title)) << c.name;
    }
    // Without contents there is no chapter: the refresh at the end of the
    // page change leaves no row and an empty title.
    viewer->m_arrTocDatas.clear();
    viewer->OnDualPageChanged(50, 51, 100);
    EXPECT_EQ(viewer->currentTocRow, -1);
    EXPECT_EQ(viewer->ubottomBookTitleLb->text(), QString());
}

// Follows the current page through spreads with one or two filled sides, then in one-page mode. A
// side reported as 0 has no page and its label stays empty.
TEST_F(JOVePubViewControllerTest, TwoPageFieldsAndCurrentPage)
{
    // The opening spread has nothing on the left, so the current page is taken from the right
    // side: 1, not 0.
    viewer->OnDualPageChanged(0, 1, 300);
    EXPECT_EQ(viewer->leftPageNo, 0);
    EXPECT_EQ(viewer->rightPageNo, 1);
    EXPECT_EQ(viewer->totalPageNo, 300);
    EXPECT_EQ(viewer->currentPageNo, 1);
    EXPECT_EQ(viewer->ubottomBookpageLeftLb->text(), QString());
    EXPECT_EQ(viewer->ubottomBookpageRightLb->text(), QStringLiteral("1"));
    EXPECT_EQ(viewer->uPositionSlider->maximum(), 300);

    viewer->OnDualPageChanged(7, 8, 300);
    EXPECT_EQ(viewer->currentPageNo, 7);
    // Left page 7 would normally be current. The chosen chapter's page 8 lies on the same spread,
    // so it wins, while the slider still shows the left page.
    viewer->clickedTocPageNo = 8;
    viewer->OnDualPageChanged(7, 8, 300);
    EXPECT_EQ(viewer->currentPageNo, 8) << "a chosen chapter on the right page stays current";
    EXPECT_EQ(viewer->uPositionSlider->value(), 7);

    // Here the right side is the empty one, so the last page shown has to come from the left: 300
    // rather than 0.
    viewer->OnDualPageChanged(300, 0, 300);
    EXPECT_EQ(viewer->currentPageNo, 300);
    EXPECT_EQ(viewer->getLastPage(), 300) << "the last page alone on the left";
    EXPECT_EQ(viewer->ubottomBookpageRightLb->text(), QString());

    viewer->m_TwoPage = false;
    // One-page mode writes the same number to both sides, so code reading either side gets the
    // page shown.
    viewer->OnPageChanged(12, 300);
    EXPECT_EQ(viewer->leftPageNo, 12);
    EXPECT_EQ(viewer->rightPageNo, 12);
    EXPECT_EQ(viewer->currentPageNo, 12);
    EXPECT_EQ(viewer->ubottomBookOnePageInfo->text(), QStringLiteral("12 / 300 | Kim Minsu"));
    EXPECT_EQ(viewer->getLastPage(), 12);
}

// Covers two steps: flattening puts each entry before its children, and the later sort orders the
// flat list by page. A2 on page 2 therefore moves ahead of its parent A on page 5.
TEST_F(JOVePubViewControllerTest, NestedContentsAreFlattenedDepthFirstThenOrderedByPage)
{
    viewer->uePubView->m_arrToc = {
        entry(QStringLiteral("A"), 5, {entry(QStringLiteral("A1"), 6, {entry(QStringLiteral("A1a"), 6)}),
                                       entry(QStringLiteral("A2"), 2)}),
        entry(QStringLiteral("B"), 1),
        entry(QStringLiteral("C"), 5),
    };
    viewer->reloadTOC(viewer->uePubView->getToc());
    EXPECT_EQ(tocTexts(), (QStringList{"A", "A1", "A1a", "A2", "B", "C"}));
    // The extra entry must vanish, which shows that the list is rebuilt from the engine's contents
    // and not added to.
    viewer->m_arrTocDatas.append(entry(QStringLiteral("stale"), 1));
    viewer->getTocDataFromEngine();
    // A and C share page 5, and A1 and A1a share page 6, so only a stable sort keeps each pair in
    // its flattened order.
    EXPECT_EQ(tocTexts(), (QStringList{"B", "A2", "A", "C", "A1", "A1a"})) << "equal pages keep their order";
}

// While pages are counted the percentage replaces the book information, and the slider serves as a
// progress bar. The end of counting swaps them back and gives the slider the real page range.
TEST_F(JOVePubViewControllerTest, PageCountingStatus)
{
    viewer->OnPageCalStart();
    EXPECT_FALSE(viewer->percenText->isHidden());
    EXPECT_EQ(viewer->percenText->text(), QStringLiteral("0 %"));
    EXPECT_TRUE(viewer->ubottomBookInfoView->isHidden());

    // 3 of 7 is 42.86 percent and shows as 42, so the fraction is cut off, not rounded. The 0 of 0
    // call below must not divide by the total.
    viewer->OnPageCalStatus(3, 7);
    EXPECT_EQ(viewer->percenText->text(), QStringLiteral("42 %"));
    EXPECT_EQ(viewer->uPositionSlider->maximum(), 7);
    EXPECT_EQ(viewer->uPositionSlider->value(), 3);
    viewer->OnPageCalStatus(0, 0);
    EXPECT_EQ(viewer->percenText->text(), QStringLiteral("0 %")) << "no spine items";

    viewer->OnPageCalEnd(1, 250);
    EXPECT_TRUE(viewer->percenText->isHidden());
    EXPECT_FALSE(viewer->ubottomBookInfoView->isHidden());
    EXPECT_EQ(viewer->uPositionSlider->maximum(), 250);
    EXPECT_EQ(viewer->uPositionSlider->value(), 1);
}

// A total of 0 means no percentage can be worked out, so the stored 37 has to survive in both page
// modes. Once a total is known, page 36 of 300 gives 12.
TEST_F(JOVePubViewControllerTest, PercentageFollowsPagesAndAZeroTotalKeepsIt)
{
    reading->lastReadPercent = 37;
    viewer->OnDualPageChanged(5, 6, 0);
    EXPECT_EQ(reading->lastReadPercent, 37);
    viewer->m_TwoPage = false;
    viewer->OnPageChanged(5, 0);
    EXPECT_EQ(reading->lastReadPercent, 37);
    viewer->OnPageChanged(36, 300);
    EXPECT_EQ(reading->lastReadPercent, 12);
}

// Checks the alerts for turning past either end. At the front the alert depends on the page shown;
// at the back its buttons depend on whether a next volume of the same series is found.
TEST_F(JOVePubViewControllerTest, EndsOfTheBook)
{
    // First page: only at page 1 or before, once.
    viewer->OnDualPageChanged(3, 4, 50);
    viewer->OnPageCantMoved(true);
    EXPECT_FALSE(viewer->firstPageAlert);
    // The spread of 0 and 1 makes page 1 current, which is the first position where the alert may
    // appear.
    viewer->OnDualPageChanged(0, 1, 50);
    viewer->OnPageCantMoved(true);
    ASSERT_TRUE(viewer->firstPageAlert);
    EXPECT_FALSE(viewer->firstPageAlert->confirmButton->isHidden());
    EXPECT_TRUE(viewer->firstPageAlert->yesButton->isHidden());
    EXPECT_FALSE(viewer->uBlockActionBaseAlertView->isHidden());
    // A second attempt while the alert is open must not stack another panel on the view.
    viewer->OnPageCantMoved(true);
    EXPECT_EQ(alertsOnView(), 1);
    viewer->alertConfirmReturn();
    EXPECT_FALSE(viewer->firstPageAlert);
    EXPECT_TRUE(viewer->uBlockActionBaseAlertView->isHidden());
    EXPECT_EQ(alertsOnView(), 0);

    // Past the last page, by the series.
    auto set = ownBook(QStringLiteral("SET"));
    manager().m_BookList().insert(set->uniqueId, set);
    // Adds a volume to the set's own list. The viewer reaches it through the book's parentCode, so
    // the set itself has to be in the manager's list.
    auto volume = [&](const QString &id, int series, int serial) {
        auto v = ownBook(id);
        v->seriesCode = series;
        v->serialNumber = serial;
        v->parentCode = set->uniqueId;
        set->setEbookList.append(v);
        return v;
    };
    volume(QStringLiteral("V1"), 7, 1);
    // This volume has the wanted serial number 2 but belongs to series 8, and it comes before the
    // right one. A search by serial number alone would pick it.
    volume(QStringLiteral("V2other"), 8, 2);
    const auto next = volume(QStringLiteral("V2"), 7, 2);
    reading->seriesCode = 7;
    reading->parentCode = set->uniqueId;

    struct Case {
        const char *name;
        int serial;
        bool yesNo;
        std::shared_ptr<CoreBookInfo> next;
    };
    // Serial 0 offers nothing even though volume 1 of the series exists. Serial 1 leads to volume
    // 2 of series 7, and serial 2 finds no volume 3.
    const Case cases[] = {
        {"notASeriesVolume", 0, false, nullptr},
        {"nextVolumeInTheSet", 1, true, next},
        {"lastOfItsSeries", 2, false, nullptr},
    };
    for (const Case &c : cases) {
        reading->serialNumber = c.serial;
        viewer->OnPageCantMoved(false);
        ASSERT_TRUE(viewer->lastPageNextBookAlert) << c.name;
        EXPECT_EQ(viewer->lastPageNextBookAlert->yesButton->isHidden(), !c.yesNo) << c.name;
        EXPECT_EQ(viewer->lastPageNextBookAlert->noButton->isHidden(), !c.yesNo) << c.name;
        EXPECT_EQ(viewer->lastPageNextBookAlert->confirmButton->isHidden(), c.yesNo) << c.name;
        EXPECT_EQ(viewer->nextBookInfo, c.next) << c.name;
        viewer->OnPageCantMoved(false);
        EXPECT_EQ(alertsOnView(), 1) << c.name << ": one at a time";
        // This answer closes both forms of the alert, the question and the plain confirmation, so
        // each round starts with none open.
        viewer->alertOtherReturn();
        EXPECT_FALSE(viewer->lastPageNextBookAlert) << c.name;
        EXPECT_EQ(alertsOnView(), 0) << c.name;
    }
    EXPECT_TRUE(posted.isEmpty()) << "no answers close the viewer";
}

// A yes to the next volume has to save the current book's position as well as open the other book.
TEST_F(JOVePubViewControllerTest, NextVolumeYesSavesAndOpensIt)
{
    auto set = ownBook(QStringLiteral("SET"));
    manager().m_BookList().insert(set->uniqueId, set);
    auto next = ownBook(QStringLiteral("V2"));
    next->seriesCode = 7;
    next->serialNumber = 2;
    set->setEbookList.append(next);
    reading->seriesCode = 7;
    reading->serialNumber = 1;
    reading->parentCode = set->uniqueId;
    std::shared_ptr<CoreBookInfo> opened;
    // A second observer is needed because the fixture's one records names only. This one keeps the
    // book carried by the notification.
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("ShowEPUBViewer"), nullptr,
                                                    [&](const Notification &n) {
                                                        opened = n.objectAs<std::shared_ptr<CoreBookInfo>>();
                                                    });
    // Page 20 of 20 with an empty right side is the end of the book, hence the 100 percent
    // expected below.
    viewer->OnDualPageChanged(20, 0, 20);
    viewer->OnPageCantMoved(false);
    viewer->alertYesButtonReturn();
    // The exact list also shows that neither ShowMyLibrary nor CloseViewer is posted on the way to
    // the next volume.
    EXPECT_EQ(posted, QStringList{"ShowEPUBViewer"});
    EXPECT_EQ(opened, next);
    EXPECT_EQ(reading->lastReadPercent, 100);
    ASSERT_TRUE(storedBook());
    EXPECT_EQ(storedBook()->lastReadPercent, 100);
}

// Note links open an alert inside the viewer, and a new one replaces the one before. Outside links
// go to the URL opener only for accepted schemes.
TEST_F(JOVePubViewControllerTest, NoteLinksAndOutsideLinks)
{
    auto note = [](const QString &text, const QString &target) {
        auto a = std::make_shared<JOVePubAnchor>();
        a->setText(text);
        a->setTargetHref(target);
        return a;
    };
    viewer->OnAnchorFired(note(QStringLiteral("<b>first</b> note"), QStringLiteral("notes.xhtml#n1")));
    // A QPointer turns null if the alert is deleted, so the later check holds whether the old
    // alert is destroyed at once or merely detached from its parent first.
    QPointer<ViewerAnchorAlert> first = viewer->anchorAlert;
    ASSERT_TRUE(first);
    viewer->OnAnchorFired(note(QStringLiteral("second note"), QStringLiteral("notes.xhtml#n2")));
    ASSERT_TRUE(viewer->anchorAlert);
    EXPECT_NE(viewer->anchorAlert, first);
    EXPECT_TRUE(!first || first->parentWidget() == nullptr) << "the first alert is removed";
    EXPECT_EQ(alertsOnView(), 1);
    EXPECT_EQ(viewer->anchorAlert->messageLabel1->toPlainText(), QStringLiteral("second note"));
    EXPECT_EQ(viewer->selectedAnchor->TargetHref(), QStringLiteral("notes.xhtml#n2"));
    EXPECT_FALSE(viewer->anchorAlert->noButton->isHidden());
    viewer->alertOtherReturn();
    EXPECT_FALSE(viewer->anchorAlert);
    EXPECT_FALSE(viewer->selectedAnchor);
    EXPECT_TRUE(viewer->uBlockActionBaseAlertView->isHidden());

    RecordingUrlOpener opener;
    UrlOpener::setShared(&opener);
    // A local file, a script, plain text and an ftp address must all be refused before they reach
    // the opener.
    for (const char *link : {"file:///etc/passwd", "javascript:alert(1)", "not a link", "ftp://example.com/x"})
        viewer->OnStartBrowseWithLink(QString::fromLatin1(link));
    EXPECT_TRUE(opener.opened.isEmpty());
    // The upper-case scheme shows that the comparison must not depend on letter case.
    viewer->OnStartBrowseWithLink(QStringLiteral("HTTPS://example.com/page"));
    viewer->OnStartBrowseWithLink(QStringLiteral("mailto:reader@example.com"));
    // The opener is a local object, so the shared pointer is reset before the assertion below,
    // which could leave the test early.
    UrlOpener::setShared(nullptr);
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(opener.opened.first().host(), QStringLiteral("example.com"));
}

// With no page ever reported, the viewer has no position of its own. Closing must then leave the
// saved one alone and only set the reading date.
TEST_F(JOVePubViewControllerTest, ClosingBeforeAnyPageKeepsTheStoredPosition)
{
    reading->lastReadCFI = QStringLiteral("epubcfi(/6/8!/4/2/1:0)");
    reading->lastReadPosType = 1;
    reading->lastReadFileIndex = 3;
    reading->lastReadPercent = 41;
    ASSERT_TRUE(manager().SaveBookInfo(reading));
    viewer->readyToCloseViewer();
    EXPECT_FALSE(viewer->allReadAlert) << "no page total: not on the last page";
    EXPECT_EQ(posted, QStringList{"ShowMyLibrary"});
    const auto stored = storedBook();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->lastReadCFI, QStringLiteral("epubcfi(/6/8!/4/2/1:0)"));
    EXPECT_EQ(stored->lastReadFileIndex, 3);
    EXPECT_EQ(stored->lastReadPercent, 41);
    EXPECT_TRUE(stored->lastReadDate.isValid());
}

// Closing on the last page asks first and posts nothing until an answer comes. Both answers then
// save the book and go back to the library.
TEST_F(JOVePubViewControllerTest, FinishedReadingQuestion)
{
    for (const bool yes : {true, false}) {
        posted.clear();
        // The flag starts as the opposite of the expected result, 0 before a yes and 1 before a
        // no, so each answer has to write it.
        reading->finishRead = yes ? 0 : 1;
        // Each round gets a fresh viewer, so no alert or closing state carries over from the round
        // before.
        viewer = std::make_unique<JOVePubViewController>(QStringLiteral("JOVePubViewController"), reading);
        // The spread ends on page 300 of 300, so the book counts as read to the end although the
        // left page is 299.
        viewer->OnDualPageChanged(299, 300, 300);
        viewer->readyToCloseViewer();
        ASSERT_TRUE(viewer->allReadAlert) << yes;
        EXPECT_FALSE(viewer->allReadAlert->yesButton->isHidden());
        EXPECT_FALSE(viewer->allReadAlert->noButton->isHidden());
        EXPECT_TRUE(posted.isEmpty()) << "closing waits for the answer";
        if (yes)
            viewer->alertYesButtonReturn();
        else
            viewer->alertOtherReturn();
        EXPECT_EQ(posted, QStringList{"ShowMyLibrary"});
        const auto stored = storedBook();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->finishRead, yes ? 1 : 0);
        EXPECT_EQ(stored->lastReadPercent, 100);
    }
}

// The manager's view type decides which notification closing posts: with 1 it is CloseViewer,
// where the other closing tests get ShowMyLibrary. The type is set back to 0 before the check.
TEST_F(JOVePubViewControllerTest, ClosingFromAnotherListPostsCloseViewer)
{
    manager().setViewType(1);
    viewer->readyToCloseViewer();
    manager().setViewType(0);
    EXPECT_EQ(posted, QStringList{"CloseViewer"});
}

} // namespace
