#pragma once

#include "StoreTestSupport.h"
#include "TestEnvironment.h"

#include <QWidget>

#include <memory>

// A data manager over the fake store with a main-window stand-in to place
// panels on, reachable network and the store account known but signed out.
class ShellTest : public StoreDataManagerTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Lets queued main-queue work run.
    static void settle();

    std::unique_ptr<QWidget> window;

    static inline const QString DeviceAuthPath = QStringLiteral("/Service/Authentication/AuthService/RequestUserDeviceAuth");
    static inline const QString OneTimeAuthPath = QStringLiteral("/Service/Authentication/AuthService/RequestUserOneTimeAuth");
    static inline const QString DeviceDeletePath = QStringLiteral("/Service/Authentication/AuthService/RequestUserDeviceDelete");
    static inline const QString VoucherPath = QStringLiteral("/digital/Coupon/BookClubCoupInsert");
    static inline const QString CouponPath = QStringLiteral("/Service/Authentication/AuthService.svc/RequestOrvelCouponRegist");
};
