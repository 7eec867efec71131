/*
 * Sends typed store requests through OrvelServerConnection and turns the reply dictionaries into
 * typed response objects. Most calls take one of two paths: sendAsynchronous returns at once and
 * delivers later, while fetch makes the calling thread wait and feeds both the calls that return a
 * response and those that run a block. The batch of purchase lists and the update check set up
 * their connections directly. Every connection is made with caller-handled errors, so failures
 * come back through the error block, the error pointer or the batch entry instead of an alert
 * sheet. Account details missing from a reply are looked up in OrvelAccountDirectory.
 */
#include "OrvelServerInterface.h"

#include "Bundle.h"
#include "OrvelAccountDirectory.h"
#include "OrvelDeviceDelete.h"
#include "OrvelReqBookClubCPInsert.h"
#include "OrvelRequestBookClubUserInfo.h"
#include "OrvelRequestCouponCheck.h"
#include "OrvelRequestDownloadDone.h"
#include "OrvelRequestDownloadUrl.h"
#include "OrvelRequestEbookSync.h"
#include "OrvelRequestGetFlatRateList.h"
#include "OrvelRequestGetPurchaseList.h"
#include "OrvelRequestHiddenProduct.h"
#include "OrvelRequestLastReadPageSync.h"
#include "OrvelRequestScrapSync.h"
#include "OrvelRequestSetFlatRateEBook.h"
#include "OrvelResBookClubCPInsert.h"
#include "OrvelResponseAuthService.h"
#include "OrvelResponseBookClubUserInfo.h"
#include "OrvelResponseCouponCheck.h"
#include "OrvelResponseDownloadDone.h"
#include "OrvelResponseDownloadUrl.h"
#include "OrvelResponseEbookSync.h"
#include "OrvelResponseGetFlatRateList.h"
#include "OrvelResponseGetPurchaseList.h"
#include "OrvelResponseHiddenProduct.h"
#include "OrvelResponseLastReadPageSync.h"
#include "OrvelResponseScrapSync.h"
#include "OrvelResponseSetFlatRateEBook.h"
#include "OrvelServerConnection.h"
#include "ReplyValue.h"

#include <optional>
#include <type_traits>

namespace {

using ErrorHandler = OrvelServerInterface::ErrorHandler;
template <class Response>
using ReplyHandler = OrvelServerInterface::ReplyHandler<Response>;
// Turns a reply dictionary into the call's response; not deduced, so that
// the reply block alone names the response type.
template <class Response>
using Make = std::type_identity_t<std::function<std::shared_ptr<Response>(const QVariantMap &)>>;

// The response class's own reading of the reply.
template <class Response>
std::shared_ptr<Response> readReply(const QVariantMap &reply)
{
    // Used unless a call passes its own make function. As a default argument it is instantiated
    // only when it is needed, so a response type without a constructor taking a dictionary still
    // compiles when its call supplies a make function.
    return std::make_shared<Response>(reply);
}

template <class Response>
void deliverReply(const QVariantMap &reply, const Make<Response> &make, const ReplyHandler<Response> &replyHandler)
{
    // Without a reply block the response is not built at all, so make functions must not carry
    // side effects that callers rely on.
    if (replyHandler)
        replyHandler(make(reply));
}

// Chooses the address and whether gzip is asked for. It also decides the reply rules in fetch(),
// where only Store differs; the two Platform values are read alike.
enum class Server { Platform, PlatformGZip, Store };

// A connection for the request to its service, whose errors come back to us.
std::shared_ptr<OrvelServerConnection> connectionFor(Server server, const QString &service, const OrvelRequest &request)
{
    // The two parts are joined with no separator, so any slash between them has to come from the
    // service text or the method name.
    const QString serviceText = service + request.methodName();
    // The fields are taken from the request here, before anything is sent, so an asynchronous call
    // does not need the caller's request object after it has returned.
    const QVariantMap fields = request.dictionary();
    // There is no default case, which lets the compiler warn when a new Server value is not
    // handled. Platform leaves the switch and uses the return below it.
    switch (server) {
    case Server::PlatformGZip:
        return OrvelServerConnection::initWithPOSTServiceWithGZip(serviceText, fields, true);
    case Server::Store:
        return OrvelServerConnection::initWithPOSTServiceToPAXEL(serviceText, fields, true);
    case Server::Platform:
        break;
    }
    return OrvelServerConnection::initWithPOSTService(serviceText, fields, true);
}

// Returns before the reply arrives; the blocks run later on the GUI thread. The connection is held
// here only by a temporary pointer and relies on keeping itself alive until it has delivered. Both
// make and the reply block are moved into the closure, so whatever they capture must stay valid
// until then.
template <class Response>
void sendAsynchronous(const QString &service, const OrvelRequest &request, ReplyHandler<Response> replyHandler,
                      ErrorHandler errorHandler, Make<Response> make = readReply<Response>)
{
    connectionFor(Server::Platform, service, request)
        ->requestWithReplyHandler(
            [make = std::move(make), replyHandler = std::move(replyHandler)](const QVariantMap &reply) {
                deliverReply(reply, make, replyHandler);
            },
            std::move(errorHandler));
}

// Blocks the calling thread until the reply or the wait limit. An empty result means failure, with
// the error stored through the pointer.
std::optional<QVariantMap> fetch(Server server, const QString &service, const OrvelRequest &request,
                                 std::shared_ptr<PlatformError> *error)
{
    const auto connection = connectionFor(server, service, request);
    // The reply rules must match the server the connection was built for, so both choices are
    // driven by the same value.
    return server == Server::Store ? connection->requestDataSyncFromPAXEL(error) : connection->requestDataSync(error);
}

// A null response means the call failed, and the reason is then in the error pointer. Always goes
// to the platform server without asking for gzip.
template <class Response>
std::shared_ptr<Response> fetchResponse(const QString &service, const OrvelRequest &request,
                                        std::shared_ptr<PlatformError> *error)
{
    const auto reply = fetch(Server::Platform, service, request, error);
    return reply ? readReply<Response>(*reply) : nullptr;
}

// Although it takes blocks, this waits for the reply and runs one of them on the calling thread
// before returning. Captured references to the caller's locals are therefore still valid, unlike
// with sendAsynchronous.
template <class Response>
void sendBlocking(Server server, const QString &service, const OrvelRequest &request,
                  const ReplyHandler<Response> &replyHandler, const ErrorHandler &errorHandler,
                  const Make<Response> &make = readReply<Response>)
{
    std::shared_ptr<PlatformError> error;
    // The else belongs to the fetch, not to the presence of a reply block: a successful call
    // without a reply block ends silently and does not reach the error block.
    if (const auto reply = fetch(server, service, request, &error))
        deliverReply(*reply, make, replyHandler);
    else if (errorHandler)
        errorHandler(error);
}

// The data manager's account under the store id, none when it has none.
std::optional<CoreUserInfo> accountFor(const QString &storeId)
{
    const OrvelAccountDirectory *accounts = OrvelAccountDirectory::sharedInstance();
    // A directory that does not exist yet is treated like one without the account.
    return accounts ? accounts->userInfoForStoreId(storeId) : std::nullopt;
}

QString userIdFor(const QString &storeId)
{
    const auto account = accountFor(storeId);
    // With no account the result is a null string, which the response constructors then receive as
    // the user id.
    return account ? account->userId : QString();
}

// A batch reply arrives without its request, so the user is found through the store id in the
// reply itself. requestProduct, which sends a single request, takes the user id from the request
// instead.
std::shared_ptr<OrvelResponseGetPurchaseList> purchaseListOf(const QVariantMap &reply)
{
    const QString storeId = ReplyValue::textValue(reply.value(QStringLiteral("storeId")));
    return std::make_shared<OrvelResponseGetPurchaseList>(reply, userIdFor(storeId));
}

} // namespace

void OrvelServerInterface::requestAuth(const OrvelRequest &request, ReplyHandler<OrvelResponseAuthService> replyHandler,
                                       ErrorHandler errorHandler)
{
    // The response is built from four separate reply values. A key absent from the reply passes an
    // invalid QVariant to the constructor.
    const Make<OrvelResponseAuthService> make = [](const QVariantMap &reply) {
        return std::make_shared<OrvelResponseAuthService>(
            reply.value(QStringLiteral("storeId")), reply.value(QStringLiteral("userId")),
            reply.value(QStringLiteral("userNo")), reply.value(QStringLiteral("firstLoginMsg")));
    };
    sendAsynchronous(AuthService, request, std::move(replyHandler), std::move(errorHandler), make);
}

// Sends one purchase list request per account as a batch and delivers all results in a single
// list, with successes and failures mixed.
void OrvelServerInterface::requestSyncProduct(const QList<std::shared_ptr<OrvelRequestGetPurchaseList>> &requests,
                                              PurchaseListHandler replyHandler)
{
    QList<OrvelServerService> services;
    for (const auto &request : requests) {
        // Null requests are dropped, so result positions follow the services sent and not the list
        // passed in: for A, null, C the entry for C is at index 1, not 2. The store id goes along
        // to label a failure.
        if (request)
            services.append({ProductService + request->methodName(), request->dictionary(), request->storeId()});
    }
    OrvelServerConnection::initWithPOSTServices(services, true)
        ->requestWithReplysHandler([replyHandler = std::move(replyHandler)](const auto &entries) {
            // Checked only on delivery, so the requests are sent even when nobody takes the
            // results.
            if (!replyHandler)
                return;
            QList<PurchaseListEntry> converted;
            for (const OrvelServerConnection::BatchEntry &entry : entries) {
                // An entry holds either a reply or an error, so when it is not a dictionary the
                // std::get below finds the error. Failures are passed on unchanged and keep their
                // place in the list.
                if (const auto *reply = std::get_if<QVariantMap>(&entry))
                    converted.append(purchaseListOf(*reply));
                else
                    converted.append(std::get<std::shared_ptr<CoreError>>(entry));
            }
            replyHandler(converted);
        });
}

void OrvelServerInterface::requestDownLoadDone(const OrvelRequestDownloadDone &request,
                                               ReplyHandler<OrvelResponseDownloadDone> replyHandler,
                                               ErrorHandler errorHandler)
{
    sendAsynchronous(LicenseService, request, std::move(replyHandler), std::move(errorHandler));
}

void OrvelServerInterface::requestDownloadUrl(const OrvelRequestDownloadUrl &request,
                                              ReplyHandler<OrvelResponseDownloadUrl> replyHandler,
                                              ErrorHandler errorHandler)
{
    sendAsynchronous(LicenseService, request, std::move(replyHandler), std::move(errorHandler));
}

void OrvelServerInterface::requestDeleteDevice(const OrvelDeviceDelete &request, ReplyHandler<OrvelResponse> replyHandler,
                                               ErrorHandler errorHandler)
{
    // The response is default-constructed and then filled by readResultFields, so this call cannot
    // use readReply.
    const Make<OrvelResponse> make = [](const QVariantMap &reply) {
        auto response = std::make_shared<OrvelResponse>();
        response->readResultFields(reply);
        return response;
    };
    sendAsynchronous(AuthService, request, std::move(replyHandler), std::move(errorHandler), make);
}

// Waits for the reply and returns it, or null with the error set. requestSyncLastReadPage sends
// the same request, also waiting, but reports through blocks.
std::shared_ptr<OrvelResponseLastReadPageSync>
OrvelServerInterface::requestSyncLastReadPageSync(const OrvelRequestLastReadPageSync &request,
                                                  std::shared_ptr<PlatformError> *error)
{
    return fetchResponse<OrvelResponseLastReadPageSync>(SyncService, request, error);
}

std::shared_ptr<OrvelResponseEbookSync> OrvelServerInterface::requestEbookSync(const OrvelRequestEbookSync &request,
                                                                               std::shared_ptr<PlatformError> *error)
{
    return fetchResponse<OrvelResponseEbookSync>(SyncService, request, error);
}

std::shared_ptr<OrvelResponseHiddenProduct>
OrvelServerInterface::requestHiddenProduct(const OrvelRequestHiddenProduct &request, std::shared_ptr<PlatformError> *error)
{
    return fetchResponse<OrvelResponseHiddenProduct>(ProductService, request, error);
}

void OrvelServerInterface::requestScrapSync(const OrvelRequestScrapSync &request,
                                            ReplyHandler<OrvelResponseScrapSync> replyHandler, ErrorHandler errorHandler)
{
    // Blocks despite the handlers; the scrap response has been delivered by the time this returns.
    sendBlocking(Server::Platform, SyncService, request, replyHandler, errorHandler);
}

void OrvelServerInterface::requestBookClubUserCheck(const OrvelRequestBookClubUserInfo &request,
                                                    ReplyHandler<OrvelResponseBookClubUserInfo> replyHandler,
                                                    ErrorHandler errorHandler)
{
    // The service text is empty, so the method name alone follows the store API's fixed path
    // prefix.
    sendBlocking(Server::Store, QString(), request, replyHandler, errorHandler);
}

void OrvelServerInterface::requestBookClubCheck(const OrvelReqBookClubCPInsert &request,
                                                ReplyHandler<OrvelResBookClubCPInsert> replyHandler,
                                                ErrorHandler errorHandler)
{
    sendBlocking(Server::Store, QString(), request, replyHandler, errorHandler);
}

void OrvelServerInterface::requestOrvelCouponCheck(const OrvelRequestCouponCheck &request,
                                                   ReplyHandler<OrvelResponseCouponCheck> replyHandler,
                                                   ErrorHandler errorHandler)
{
    // Asking for gzip changes only the request; the reply goes through the same rules as other
    // platform calls.
    sendBlocking(Server::PlatformGZip, AuthServiceSvc, request, replyHandler, errorHandler);
}

void OrvelServerInterface::requestSyncBookClubList(const OrvelRequestGetFlatRateList &request,
                                                   ReplyHandler<OrvelResponseGetFlatRateList> replyHandler,
                                                   ErrorHandler errorHandler)
{
    const Make<OrvelResponseGetFlatRateList> make = [](const QVariantMap &reply) {
        // The user id comes from the account stored under StoreAccountId, looked up after the
        // reply has arrived and only if there is a reply block.
        return std::make_shared<OrvelResponseGetFlatRateList>(reply, userIdFor(StoreAccountId));
    };
    sendBlocking(Server::PlatformGZip, ProductServiceSvc, request, replyHandler, errorHandler, make);
}

void OrvelServerInterface::requestSetFlatRateEBookSelect(const OrvelRequestSetFlatRateEBook &request,
                                                         ReplyHandler<OrvelResponseSetFlatRateEBook> replyHandler,
                                                         ErrorHandler errorHandler)
{
    const Make<OrvelResponseSetFlatRateEBook> make = [](const QVariantMap &reply) {
        // One lookup supplies all three account fields, so they belong to the same account.
        // Without an account, a default CoreUserInfo provides them and the response is still
        // built.
        const CoreUserInfo account = accountFor(StoreAccountId).value_or(CoreUserInfo());
        return std::make_shared<OrvelResponseSetFlatRateEBook>(reply, account.storeId, account.userId, account.userNo);
    };
    sendBlocking(Server::PlatformGZip, ProductServiceSvc, request, replyHandler, errorHandler, make);
}

void OrvelServerInterface::requestUpdateCheck(const QString &query, DictionaryHandler replyHandler,
                                              ErrorHandler errorHandler)
{
    // The question mark is added here and the query is appended as given, so callers pass it
    // without a leading question mark and already encoded: os=mac gives an address ending in
    // ?os=mac.
    const QString address = Bundle::infoValue(OrvelServerConnection::UpdateServerKey) + u'?' + query;
    // Returns at once, and the dictionary comes from an XML reply. The error block has to cope
    // with a null error.
    OrvelServerConnection::initWithGETService(address, true)
        ->requestSimpeGetDataSync(std::move(replyHandler), std::move(errorHandler));
}

void OrvelServerInterface::requestProduct(const OrvelRequestGetPurchaseList &request,
                                          ReplyHandler<OrvelResponseGetPurchaseList> replyHandler,
                                          ErrorHandler errorHandler)
{
    // The user id is copied into the closure because the request is only a reference and may be
    // gone when the reply arrives.
    const Make<OrvelResponseGetPurchaseList> make = [userId = request.userId()](const QVariantMap &reply) {
        return std::make_shared<OrvelResponseGetPurchaseList>(reply, userId);
    };
    sendAsynchronous(ProductService, request, std::move(replyHandler), std::move(errorHandler), make);
}

void OrvelServerInterface::requestSyncLastReadPage(const OrvelRequestLastReadPageSync &request,
                                                   ReplyHandler<OrvelResponseLastReadPageSync> replyHandler,
                                                   ErrorHandler errorHandler)
{
    // Waits like requestSyncLastReadPageSync, but runs a block on the calling thread instead of
    // returning the response.
    sendBlocking(Server::Platform, SyncService, request, replyHandler, errorHandler);
}
