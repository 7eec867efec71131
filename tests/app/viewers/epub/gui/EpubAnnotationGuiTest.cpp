#include "StoreTestSupport.h"

#include "CoreBookAnnotation.h"
#include "JOVURLProtocol.h"
#include "JOVePubMacView.h"
#include "JOVePubViewController.h"
#include "OrvelButton.h"
#include "TestEnvironment.h"
#include "UserBookInstallManager.h"
#include "ViewerAlert.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The engine's schemes must be known before the application object exists.
const bool schemesRegistered = [] {
    JOVURLProtocol::registerSchemes();
    return true;
}();

// The viewer, marking when the book has been counted.
class CountedViewer : public JOVePubViewController {
public:
    using JOVePubViewController::JOVePubViewController;
    bool ready = false;
    int countedTotal = 0;
    void OnReadyContent(bool success, const QString &message) override
    {
        JOVePubViewController::OnReadyContent(success, message);
        ready = true;
    }
    void OnPageCalEnd(int status, int total) override
    {
        JOVePubViewController::OnPageCalEnd(status, total);
        countedTotal = total;
    }
};

// A store book's bookmarks and highlights made in the real engine, with the
// store on 127.0.0.1 answering as each test says.
class EpubAnnotationGuiTest : public StoreDataManagerTest {
protected:
    void SetUp() override
    {
        StoreDataManagerTest::SetUp();
        resetEngineRegistry();
        host.resize(1280, 800);
        host.show();
    }
    void TearDown() override
    {
        viewer.reset();
        resetEngineRegistry();
        StoreDataManagerTest::TearDown();
    }

    // A fixture book imported and then made a book of the store account.
    std::shared_ptr<CoreBookInfo> storeBook(const QString &name)
    {
        const QString path = TestEnvironment::fixturesPath() + QStringLiteral("/epub/") + name;
        if (!QFileInfo::exists(path))
            return nullptr;
        const QStringList before = manager().m_BookList().keys();
        if (!UserBookInstallManager::sharedInstance().addUserEpubFile(QUrl::fromLocalFile(path)))
            return nullptr;
        std::shared_ptr<CoreBookInfo> imported;
        for (const auto &book : manager().m_BookList())
            if (!before.contains(book->uniqueId))
                imported = book;
        if (!imported)
            return nullptr;
        signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
        imported->storeId = QStringLiteral("mivo_paxel");
        imported->userId = QStringLiteral("reader01");
        imported->userNo = QStringLiteral("U-77");
        imported->saleType = 1;
        imported->ebookId = QStringLiteral("E-store");
        imported->seq = 7;
        EXPECT_TRUE(manager().SaveBookInfo(imported));
        return imported;
    }
    bool open(const std::shared_ptr<CoreBookInfo> &book)
    {
        viewer.reset();
        viewer = std::make_unique<CountedViewer>(QStringLiteral("JOVePubViewController"), book);
        viewer->uniqueId = book->uniqueId;
        viewer->view()->setParent(&host);
        viewer->view()->setGeometry(0, 0, host.width(), host.height());
        viewer->view()->show();
        viewer->readyToStart();
        return QTest::qWaitFor([this] { return viewer->ready && viewer->countedTotal > 0 && viewer->leftPageNo >= 0; },
                               400000);
    }
    std::shared_ptr<CoreBookAnnotation> stored(const QString &id)
    {
        for (const auto &r : manager().LoadScrapList(QStringLiteral("E-store")).value_or(CoreBookAnnotationList()))
            if (r->annotationId == id)
                return r;
        return nullptr;
    }
    bool listed(const QString &id) const
    {
        viewer->onAnnoPress();
        bool found = false;
        for (const auto &r : viewer->selectScrapListArray)
            found = found || r->annotationId == id;
        viewer->closeAnnoSetView();
        return found;
    }
    static FakeStore::Reply failing() { return FakeStore::Reply::json(R"J({"resultCode":"-1"})J", 500); }
    static FakeStore::Reply succeeding() { return FakeStore::Reply::json(R"J({"resultCode":"100","syncEbookList":[]})J"); }

    QWidget host;
    std::unique_ptr<CountedViewer> viewer;
};

TEST_F(EpubAnnotationGuiTest, StoreBookmarksAreKeptLocallyWhateverTheStoreAnswers)
{
    const auto book = storeBook(QStringLiteral("wasteland.epub"));
    if (!book)
        GTEST_SKIP() << "fixture book wasteland.epub missing or not importable";
    store.setReply(ScrapPath, succeeding());
    ASSERT_TRUE(open(book)) << "the book opens and is counted";

    // A bookmark made while the store answers.
    viewer->onBookmark();
    ASSERT_TRUE(QTest::qWaitFor([this] { return viewer->isBookmark; }, 10000));
    const QString first = viewer->_bookMarkId;
    EXPECT_EQ(sentStatuses().last(), QStringLiteral("C"));
    EXPECT_TRUE(stored(first));

    // One made while the store fails is stored all the same.
    viewer->onBookmark();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !viewer->isBookmark; }, 10000)) << "the first one is removed again";
    EXPECT_EQ(sentStatuses().last(), QStringLiteral("D"));
    EXPECT_FALSE(stored(first));
    store.setReply(ScrapPath, failing());
    // The engine names a bookmark by the second it was made in.
    QTest::qWait(1100);
    viewer->onBookmark();
    ASSERT_TRUE(QTest::qWaitFor([this] { return viewer->isBookmark; }, 10000));
    const QString second = viewer->_bookMarkId;
    EXPECT_NE(second, first);
    EXPECT_EQ(sentStatuses().last(), QStringLiteral("C"));
    EXPECT_TRUE(stored(second)) << "stored although the store answered 500";

    // Reopened while the store's fetch fails: the second is there, the deleted one is not.
    viewer->readyToCloseViewer();
    if (viewer->allReadAlert)
        viewer->alertOtherReturn();
    ASSERT_TRUE(open(book));
    EXPECT_EQ(sentStatuses().last(), QStringLiteral("S"));
    EXPECT_TRUE(listed(second));
    EXPECT_FALSE(listed(first)) << "a deleted bookmark does not come back";
    bool inEngine = false;
    for (const auto &a : viewer->uePubView->m_arrAnnotation)
        inEngine = inEngine || a->AnnotationId() == second;
    EXPECT_TRUE(inEngine);
}

// The bookmark button over a laid-out book: the reader sees the mark on the
// page, below the header, as the window is drawn.
TEST_F(EpubAnnotationGuiTest, ABookmarkedPageShowsItsMarkOnThePage)
{
    const auto book = storeBook(QStringLiteral("wasteland.epub"));
    if (!book)
        GTEST_SKIP() << "fixture book wasteland.epub missing or not importable";
    store.setReply(ScrapPath, succeeding());
    ASSERT_TRUE(open(book)) << "the book opens and is counted";
    viewer->uBookmarkButton->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return viewer->isBookmark; }, 10000));
    QWidget *mark = viewer->uBookmarkImageView;
    ASSERT_TRUE(mark->isVisible());
    EXPECT_GE(mark->y(), viewer->uHeaderView->geometry().bottom() + 1) << "under the header";
    EXPECT_TRUE(viewer->rootView->rect().contains(mark->geometry()));
    // Drawn as the reader sees the window: the middle of the mark is the mark's own colour.
    QTest::qWait(300);
    const QImage window = viewer->rootView->grab().toImage();
    const QImage own = mark->grab().toImage();
    const QPoint middle = mark->geometry().center();
    const qreal scale = window.devicePixelRatio();
    EXPECT_EQ(window.pixelColor(QPointF(middle * scale).toPoint()),
              own.pixelColor(QPointF(QPointF(mark->width() / 2, mark->height() / 2) * own.devicePixelRatio()).toPoint()));

    // A second press removes the bookmark and its mark.
    viewer->uBookmarkButton->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !viewer->isBookmark; }, 10000));
    EXPECT_FALSE(mark->isVisible());
}

TEST_F(EpubAnnotationGuiTest, ColourChangeIsSentOnceAndSaved)
{
    const auto book = storeBook(QStringLiteral("wasteland.epub"));
    if (!book)
        GTEST_SKIP() << "fixture book wasteland.epub missing or not importable";
    // A stored highlight of the first item, as an earlier reading left it.
    CoreBookAnnotation highlight(QStringLiteral("E-store"), QStringLiteral("bhl-stored"), 2);
    highlight.posType = 1;
    highlight.fileIndex = 0;
    highlight.highlightColor = QStringLiteral("#ffd700");
    highlight.startPos = QStringLiteral("/4/2/1:0");
    highlight.endPos = QStringLiteral("/4/2/1:4");
    highlight.sentence = QStringLiteral("word");
    ASSERT_TRUE(manager().SaveScrapItem(highlight));
    // The store's fetch fails, so the stored highlight stays.
    store.setReply(ScrapPath, failing());
    ASSERT_TRUE(open(book));
    ASSERT_TRUE(listed(QStringLiteral("bhl-stored")));
    store.setReply(ScrapPath, succeeding());
    const int before = int(sentStatuses().size());

    viewer->uePubView->ChangeAnnotationColor(QStringLiteral("bhl-stored"), 0, QStringLiteral("#4169e1"));
    EXPECT_EQ(sentStatuses().size(), before + 1);
    EXPECT_EQ(sentStatuses().last(), QStringLiteral("U"));
    const auto saved = stored(QStringLiteral("bhl-stored"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->highlightColor, QStringLiteral("#4169e1"));
}

} // namespace
