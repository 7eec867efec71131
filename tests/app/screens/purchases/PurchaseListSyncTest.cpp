/*
 * Drives the synchronisation that doStart begins, for the purchase list and the book club list,
 * against scripted store replies. The screen disables its sync button and shows the host's
 * indicator, the replies arrive through the event loop, and the list, buttons and indicator settle
 * afterwards. The tests therefore check the busy state straight after doStart and wait for the
 * rest.
 */
#include "PurchaseScreenTestSupport.h"

#include "BookClubListViewController.h"
#include "DownloadProcess.h"
#include "PurchaseListViewController.h"
#include "TarnoGhostButton.h"

#include <QTest>

namespace {

const QByteArray OneBook = R"({"resultCode":"100","storeId":"mivo_paxel","userNo":"U-77","syncDate":"2024-05-01 10:00:00",
    "ebookList":[{"purchaseListSeq":31,"orderSeq":9,"sellerOrderCd":"SO-9","productType":0,"productCode":7001,
    "ebookCode":501,"ebookId":"E0001","contentsType":"EPUB","saleType":1,"title":"첫 번째 책","purchaseStatusCd":"U",
    "orderDate":"2024-04-01 10:00:00"}],"seriesMetaList":[]})";

class PurchaseSyncTest : public PurchaseScreenTest {};

TEST_F(PurchaseSyncTest, StartShowsTheSynchronisedPurchases)
{
    store.setReply(PurchaseListPath, FakeStore::Reply::json(OneBook));
    PurchaseListViewController screen;
    screen.setIndicatorDelegate(&host);
    screen.resize(1000, 700);
    screen.show();
    screen.doStart();
    // This must be read before the event loop runs again, since the reply enables the button.
    EXPECT_FALSE(screen.syncButton->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return screen.currentPurchaseList.size() == 1; }));
    EXPECT_TRUE(screen.syncButton->isEnabled());
    EXPECT_FALSE(screen.indicatorIsOn);
    // The exact list also proves that the indicator was shown once and removed once.
    EXPECT_EQ(host.events, (QStringList{"show", "remove"}));
    EXPECT_EQ(manager().getViewType(), 1);
}

TEST_F(PurchaseSyncTest, OneFailingAccountStillShowsTheOthersAndLetsTheReaderRetry)
{
    // This adds a second account beside the one the fixture signed in, so two list requests go
    // out.
    signIn(QStringLiteral("books"), QStringLiteral("b01"), QStringLiteral("B-1"));
    // Accounts are asked in store-id order: "books" fails, "mivo_paxel" answers.
    store.queueReply(PurchaseListPath, FakeStore::Reply::json(R"({"resultCode":"-1","resultMessage":"down"})", 500));
    store.queueReply(PurchaseListPath, FakeStore::Reply::json(OneBook));
    PurchaseListViewController screen;
    screen.setIndicatorDelegate(&host);
    screen.resize(1000, 700);
    screen.show();
    screen.doStart();
    ASSERT_TRUE(waitUntil([&] { return screen.syncFailAlert() != nullptr; }));
    EXPECT_TRUE(screen.syncFailAlert()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return screen.currentPurchaseList.size() == 1; }));
    EXPECT_TRUE(screen.syncButton->isEnabled());
    EXPECT_TRUE(screen.downloadAllButton->isEnabled());
    screen.alertButtonReturn(OrvelAccountMagamentAlert::Confirm);
    EXPECT_FALSE(screen.syncFailAlert());
}

TEST_F(PurchaseSyncTest, ABookClubScreenGoneBeforeItsListArrivesIsSafe)
{
    FakeStore::Reply slow = FakeStore::Reply::json(R"({"resultCode":"100","storeId":"mivo_paxel","ebookList":[]})");
    // The reply comes after 300 ms, while the screen is destroyed at once. The later wait of 700
    // ms lets the reply arrive with no screen to receive it.
    slow.delayMs = 300;
    store.setReply(QStringLiteral("/Service/Product/ProductService.svc/GetUserFlatRateList"), slow);
    auto screen = std::make_unique<BookClubListViewController>();
    screen->setIndicatorDelegate(&host);
    screen->doStart();
    screen.reset();
    EXPECT_EQ(DownloadProcess::sharedDownloadProcess().delegate(), nullptr);
    QTest::qWait(700);
    // A late "remove" here would mean that the destroyed screen had still handled its reply.
    EXPECT_EQ(host.events, QStringList{"showClub"});
}

} // namespace
