#pragma once

#include "CoreError.h"
#include "PlatformError.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <variant>

class OrvelDeviceDelete;
class OrvelReqBookClubCPInsert;
class OrvelResBookClubCPInsert;
class OrvelRequest;
class OrvelRequestBookClubUserInfo;
class OrvelRequestCouponCheck;
class OrvelRequestDownloadDone;
class OrvelRequestDownloadUrl;
class OrvelRequestEbookSync;
class OrvelRequestGetFlatRateList;
class OrvelRequestGetPurchaseList;
class OrvelRequestHiddenProduct;
class OrvelRequestLastReadPageSync;
class OrvelRequestScrapSync;
class OrvelRequestSetFlatRateEBook;
class OrvelResponse;
class OrvelResponseAuthService;
class OrvelResponseBookClubUserInfo;
class OrvelResponseCouponCheck;
class OrvelResponseDownloadDone;
class OrvelResponseDownloadUrl;
class OrvelResponseEbookSync;
class OrvelResponseGetFlatRateList;
class OrvelResponseGetPurchaseList;
class OrvelResponseHiddenProduct;
class OrvelResponseLastReadPageSync;
class OrvelResponseScrapSync;
class OrvelResponseSetFlatRateEBook;

// The one way the application talks to the store: one operation per store
// call, each with its service and its sending mode. Every call handles its
// own errors (nothing is shown by the transport), and every block is
// optional. The request is read once, before the operation returns.
//
// Modes:
//  - asynchronous: returns at once; the reply or error block runs later on
//    the GUI thread;
//  - batch: returns at once; one list, an entry per request, is delivered
//    on the GUI thread;
//  - blocking, returns: waits; returns the response, or null with the error
//    stored through `error` when one is given;
//  - blocking, blocks: waits; exactly one block runs on the calling thread
//    before the operation returns;
//  - GET: returns at once; the XML reply as a dictionary or the error
//    (possibly none) is delivered on the GUI thread.
class OrvelServerInterface {
public:
    template <class Response>
    using ReplyHandler = std::function<void(const std::shared_ptr<Response> &)>;
    using ErrorHandler = std::function<void(const std::shared_ptr<PlatformError> &)>;
    // A purchase-list batch entry: the account's response, or the failure
    // labelled with its store id.
    using PurchaseListEntry = std::variant<std::shared_ptr<OrvelResponseGetPurchaseList>, std::shared_ptr<CoreError>>;
    using PurchaseListHandler = std::function<void(const QList<PurchaseListEntry> &)>;
    using DictionaryHandler = std::function<void(const QVariantMap &)>;

    static inline const QString AuthService = QStringLiteral("/Service/Authentication/AuthService/");
    static inline const QString ProductService = QStringLiteral("/Service/Product/ProductService/");
    static inline const QString LicenseService = QStringLiteral("/Service/License/LicenseService/");
    static inline const QString SyncService = QStringLiteral("/Service/Synchronization/SyncService/");
    static inline const QString AuthServiceSvc = QStringLiteral("/Service/Authentication/AuthService.svc/");
    static inline const QString ProductServiceSvc = QStringLiteral("/Service/Product/ProductService.svc/");
    // The store account whose user identifier labels the book-club replies.
    static inline const QString StoreAccountId = QStringLiteral("mivo_paxel");

    // Sign-in, with a password (OrvelRequestUserDeviceAuth) or a one-time
    // number (OrvelRequestUserOneTimeAuth). Asynchronous.
    static void requestAuth(const OrvelRequest &request, ReplyHandler<OrvelResponseAuthService> replyHandler,
                            ErrorHandler errorHandler);
    // Every account's purchase list, one request per account. Batch.
    static void requestSyncProduct(const QList<std::shared_ptr<OrvelRequestGetPurchaseList>> &requests,
                                   PurchaseListHandler replyHandler);
    // Asynchronous.
    static void requestDownLoadDone(const OrvelRequestDownloadDone &request,
                                    ReplyHandler<OrvelResponseDownloadDone> replyHandler, ErrorHandler errorHandler);
    // The address of a bought book's file. Asynchronous.
    static void requestDownloadUrl(const OrvelRequestDownloadUrl &request,
                                   ReplyHandler<OrvelResponseDownloadUrl> replyHandler, ErrorHandler errorHandler);
    // Sign-out; the reply block gets the result code and message. Asynchronous.
    static void requestDeleteDevice(const OrvelDeviceDelete &request, ReplyHandler<OrvelResponse> replyHandler,
                                    ErrorHandler errorHandler);
    // Blocking, returns.
    static std::shared_ptr<OrvelResponseLastReadPageSync>
    requestSyncLastReadPageSync(const OrvelRequestLastReadPageSync &request, std::shared_ptr<PlatformError> *error);
    static std::shared_ptr<OrvelResponseEbookSync> requestEbookSync(const OrvelRequestEbookSync &request,
                                                                    std::shared_ptr<PlatformError> *error);
    static std::shared_ptr<OrvelResponseHiddenProduct> requestHiddenProduct(const OrvelRequestHiddenProduct &request,
                                                                            std::shared_ptr<PlatformError> *error);
    // Blocking, blocks.
    static void requestScrapSync(const OrvelRequestScrapSync &request,
                                 ReplyHandler<OrvelResponseScrapSync> replyHandler, ErrorHandler errorHandler);
    // Store API calls with the store's reply rules. Blocking, blocks.
    static void requestBookClubUserCheck(const OrvelRequestBookClubUserInfo &request,
                                         ReplyHandler<OrvelResponseBookClubUserInfo> replyHandler,
                                         ErrorHandler errorHandler);
    static void requestBookClubCheck(const OrvelReqBookClubCPInsert &request,
                                     ReplyHandler<OrvelResBookClubCPInsert> replyHandler, ErrorHandler errorHandler);
    // Compressed replies. Blocking, blocks.
    static void requestOrvelCouponCheck(const OrvelRequestCouponCheck &request,
                                        ReplyHandler<OrvelResponseCouponCheck> replyHandler, ErrorHandler errorHandler);
    // The response carries the store account's user identifier.
    static void requestSyncBookClubList(const OrvelRequestGetFlatRateList &request,
                                        ReplyHandler<OrvelResponseGetFlatRateList> replyHandler,
                                        ErrorHandler errorHandler);
    // The response's titles carry the store account's identifiers.
    static void requestSetFlatRateEBookSelect(const OrvelRequestSetFlatRateEBook &request,
                                              ReplyHandler<OrvelResponseSetFlatRateEBook> replyHandler,
                                              ErrorHandler errorHandler);
    // The update server's address, "?" and the query. GET.
    static void requestUpdateCheck(const QString &query, DictionaryHandler replyHandler, ErrorHandler errorHandler);
    // One account's purchase list. Asynchronous.
    static void requestProduct(const OrvelRequestGetPurchaseList &request,
                               ReplyHandler<OrvelResponseGetPurchaseList> replyHandler, ErrorHandler errorHandler);
    // The block form of requestSyncLastReadPageSync. Blocking, blocks.
    static void requestSyncLastReadPage(const OrvelRequestLastReadPageSync &request,
                                        ReplyHandler<OrvelResponseLastReadPageSync> replyHandler,
                                        ErrorHandler errorHandler);
};
