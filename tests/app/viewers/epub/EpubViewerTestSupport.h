#pragma once

#include "StoreTestSupport.h"

#include "AlertService.h"
#include "CoreBookAnnotation.h"
#include "CoreBookInfo.h"
#include "JOVePubAnnotation.h"
#include "JOVePubMacView.h"
#include "JOVePubViewController.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

// A viewer over a book whose engine never opens it, with the store on
// 127.0.0.1 and scripted alerts. The book is the reader's own file unless
// a test makes it a store book before creating the viewer.
class EpubViewerTest : public StoreDataManagerTest {
protected:

    void SetUp() override
    {
        StoreDataManagerTest::SetUp();
        AlertService::setShared(&alerts);
        reading = book(QStringLiteral("B-1"), manager().GetDefaultBookShlef()->bookshelfId, QStringLiteral("user"));
        reading->saleType = 4;
        reading->ebookId = QStringLiteral("E-1");
        reading->title = QStringLiteral("Title");
        ASSERT_TRUE(manager().SaveBookInfo(reading));
        manager().m_BookList().insert(reading->uniqueId, reading);
    }
    void TearDown() override
    {
        viewer.reset();
        AlertService::setShared(nullptr);
        StoreDataManagerTest::TearDown();
    }

    // Makes the book a store book of the signed-in account.
    void makeStoreBook()
    {
        signIn(QStringLiteral("mivo_paxel"), QStringLiteral("reader01"), QStringLiteral("U-77"));
        reading->storeId = QStringLiteral("mivo_paxel");
        reading->userId = QStringLiteral("reader01");
        reading->userNo = QStringLiteral("U-77");
        reading->saleType = 1;
        ASSERT_TRUE(manager().SaveBookInfo(reading));
    }

    // The viewer, with the engine view reporting to it as after its start.
    void openViewer()
    {
        viewer = std::make_unique<JOVePubViewController>(QStringLiteral("JOVePubViewController"), reading);
        viewer->view()->resize(1280, 800);
        viewer->view()->show();
        viewer->uePubView->setEngine_delegate(viewer.get());
    }

    // An engine annotation as the engine reports a new one.
    static std::shared_ptr<JOVePubAnnotation> engineAnnotation(const QString &id, int type, const QString &color = QString(),
                                                               int pageNo = 0, const QString &memo = QString())
    {
        auto a = std::make_shared<JOVePubAnnotation>();
        a->setAnnotationId(id);
        a->setType(type);
        a->setVersion(1);
        a->setSpineID(QStringLiteral("2"));
        a->setStartPos(QStringLiteral("/4/2/1:0"));
        a->setEndPos(QStringLiteral("/4/2/1:9"));
        a->setSelectedText(QStringLiteral("text of ") + id);
        a->setColor(color);
        a->setMemo(memo);
        a->setPageNo(pageNo);
        return a;
    }

    // The records the database holds for the book.
    CoreBookAnnotationList stored()
    {
        return manager().LoadScrapList(reading->ebookId).value_or(CoreBookAnnotationList());
    }
    std::shared_ptr<CoreBookAnnotation> storedRecord(const QString &id)
    {
        for (const auto &r : stored())
            if (r->annotationId == id)
                return r;
        return nullptr;
    }

    ScriptedAlertService alerts;
    std::shared_ptr<CoreBookInfo> reading;
    std::unique_ptr<JOVePubViewController> viewer;
};
