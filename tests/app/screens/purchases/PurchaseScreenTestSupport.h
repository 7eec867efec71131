#pragma once

#include "ModalService.h"
#include "PurchaseScreensIndicatorDelegate.h"
#include "StoreTestSupport.h"
#include "UrlOpener.h"

#include <QObject>
#include <QStringList>

// The main window's side of the screens: it records overlay and
// background requests.
class IndicatorRecorder : public QObject, public PurchaseScreensIndicatorDelegate {
public:
    QObject *indicatorObject() override { return this; }
    void showPurchaseVCIndicator() override { events.append(QStringLiteral("show")); }
    void removePurchaseVCIndicator() override { events.append(QStringLiteral("remove")); }
    void blockBackground(bool block) override { events.append(block ? QStringLiteral("block") : QStringLiteral("unblock")); }
    void showBookClubVCIndicator() override { events.append(QStringLiteral("showClub")); }
    void removeBookClubVCIndicator() override { events.append(QStringLiteral("removeClub")); }
    QStringList events;
};

// A screen test: the real data manager on a fresh database, the store on
// 127.0.0.1 with the account "mivo_paxel" signed in, and scripted modal
// runs and browser.
class PurchaseScreenTest : public StoreDataManagerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<CorePurchaseInfo> title(const QString &id, const QString &name, const QDateTime &order,
                                            const QString &contents = QStringLiteral("EPUB"));
    // A set root holding the volumes.
    std::shared_ptr<CorePurchaseInfo> setOf(const QString &id, const QString &name, const QDateTime &order,
                                            const CorePurchaseInfoList &volumes);
    // Puts a book in the library under the record's id.
    void install(const CorePurchaseInfo &record);
    static QStringList ids(const CorePurchaseInfoList &list);
    static QDateTime day(int d) { return QDateTime(QDate(2024, 12, d), QTime(9, 0)); }
    static bool waitUntil(const std::function<bool()> &condition, int ms = 5000);

    std::shared_ptr<CoreUserInfo> user;
    ScriptedModalService modal;
    RecordingUrlOpener opener;
    IndicatorRecorder host;
};
