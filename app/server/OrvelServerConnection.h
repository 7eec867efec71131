#pragma once

#include "CoreError.h"
#include "OrvelHttpReply.h"
#include "OrvelServerService.h"
#include "OrvelServerURLRequest.h"
#include "PlatformError.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// One store call, or a batch of calls, carried over HTTP(S) and turned into
// a reply dictionary or an error.
//
// A connection is made for one call and sent once, in the mode that matches
// how it was made:
//  - asynchronous (requestWithReplyHandler): returns at once; a block runs
//    later on the GUI thread;
//  - batch (requestWithReplysHandler): the requests are sent one after
//    another off the GUI thread; one list, an entry per request, is
//    delivered on the GUI thread;
//  - blocking (requestDataSync, requestDataSyncFromPAXEL): the calling thread
//    waits for the reply, at most synchronousWaitLimit();
//  - GET (requestSimpeGetDataSync): returns at once; the XML reply is
//    delivered as a dictionary on the GUI thread.
// The network itself always runs on the network thread. A pending
// asynchronous connection keeps itself alive until it has delivered.
//
// With callerHandleError set, every error reaches the caller; with it clear,
// errors of the reply rules are shown as an alert sheet instead (never for
// GET).
class OrvelServerConnection : public std::enable_shared_from_this<OrvelServerConnection> {
public:
    using ReplyHandler = std::function<void(const QVariantMap &)>;
    using ErrorHandler = std::function<void(const std::shared_ptr<PlatformError> &)>;
    // A batch entry: the reply dictionary, or the failure labelled with the
    // request's store id.
    using BatchEntry = std::variant<QVariantMap, std::shared_ptr<CoreError>>;
    using ReplysHandler = std::function<void(const QList<BatchEntry> &)>;

    // Information keys of the store addresses.
    static inline const QString PlatformAPIServerKey = QStringLiteral("Orvel Platform API Server");
    static inline const QString StoreAPIServerKey = QStringLiteral("Orvel Store API Server");
    static inline const QString UpdateServerKey = QStringLiteral("Orvel Update Server");

    // No request; errors shown; 30-second time limit.
    static std::shared_ptr<OrvelServerConnection> init();
    // One JSON POST of `fields` to the platform API server at `service`.
    static std::shared_ptr<OrvelServerConnection> initWithPOSTService(const QString &service, const QVariantMap &fields,
                                                                      bool callerHandleError);
    // The same POST, asking for a gzip-compressed reply.
    static std::shared_ptr<OrvelServerConnection> initWithPOSTServiceWithGZip(const QString &service,
                                                                              const QVariantMap &fields,
                                                                              bool callerHandleError);
    // One JSON POST to the store API server ("/digital" followed by `service`).
    static std::shared_ptr<OrvelServerConnection> initWithPOSTServiceToPAXEL(const QString &service,
                                                                             const QVariantMap &fields,
                                                                             bool callerHandleError);
    // A batch of JSON POSTs to the platform API server, in the given order.
    static std::shared_ptr<OrvelServerConnection> initWithPOSTServices(const QList<OrvelServerService> &services,
                                                                       bool callerHandleError);
    // One GET of the complete address.
    static std::shared_ptr<OrvelServerConnection> initWithGETService(const QString &address, bool callerHandleError);

    void requestWithReplyHandler(ReplyHandler replyHandler, ErrorHandler errorHandler);
    void requestWithReplysHandler(ReplysHandler replysHandler);
    // The reply dictionary, or nothing with the error (when the caller
    // handles errors) stored through `error`.
    std::optional<QVariantMap> requestDataSync(std::shared_ptr<PlatformError> *error);
    // The same with the store API's reply rules.
    std::optional<QVariantMap> requestDataSyncFromPAXEL(std::shared_ptr<PlatformError> *error);
    // Asynchronous despite its name. The error block may receive no error.
    void requestSimpeGetDataSync(ReplyHandler replyHandler, ErrorHandler errorHandler);

    // Sends one request and waits for it, at most synchronousWaitLimit();
    // past the limit the request is abandoned and ends as a time-out.
    static OrvelHttpReply sendSynchronousRequest(const OrvelServerURLRequest &request);
    // The platform and store reply rules: the reply dictionary, or nothing
    // after the error went to `resultError` or to the alert sheet.
    std::optional<QVariantMap> handleResponse(const OrvelHttpReply &reply,
                                              std::shared_ptr<PlatformError> *resultError) const;
    std::optional<QVariantMap> handleResponseFromPAXEL(const OrvelHttpReply &reply,
                                                       std::shared_ptr<PlatformError> *resultError) const;

    // Null clean-up of a parsed reply: nulls inside objects become "", nulls
    // inside lists are dropped, recursively.
    static QVariant checkNull(const QVariant &value);
    static QVariantMap checkNullDictionary(const QVariantMap &dictionary);
    static QVariantList checkNullArray(const QVariantList &array);

    // Shows the error as a sheet on the main window (from any thread).
    static void showErrorMessage(const std::shared_ptr<PlatformError> &error);

    // How long a blocking call waits for its reply (30 s unless changed).
    static std::chrono::milliseconds synchronousWaitLimit();
    static void setSynchronousWaitLimit(std::chrono::milliseconds limit);

    const QList<OrvelServerURLRequest> &arrRequest() const { return m_arrRequest; }
    const std::optional<OrvelServerURLRequest> &request() const { return m_request; }
    bool callerHandleError() const { return m_callerHandleError; }
    void setCallerHandleError(bool handles) { m_callerHandleError = handles; }
    float timeoutInterval() const { return m_timeoutInterval; }
    // Also applies to the requests already built.
    void setTimeoutInterval(float seconds);

private:
    OrvelServerConnection() = default;
    static std::shared_ptr<OrvelServerConnection> make(bool callerHandleError);
    static std::shared_ptr<OrvelServerConnection> single(bool callerHandleError, OrvelServerURLRequest request);

    // The request builders: platform API server, with or without asking for
    // gzip; store API server; one batch element; the GET.
    static OrvelServerURLRequest setupSimplePostRequest(const QVariantMap &fields, const QString &serviceId);
    static OrvelServerURLRequest setupSimplePostRequestWithGZip(const QVariantMap &fields, const QString &serviceId);
    static OrvelServerURLRequest setupSimplePostRequestToPAXEL(const QVariantMap &fields, const QString &serviceId);
    static OrvelServerURLRequest setupSimpleMakePostRequest(const QVariantMap &fields, const QString &serviceId);
    static OrvelServerURLRequest setupSimpleGetRequest(const QString &address);

    std::optional<QVariantMap> settle(std::optional<QVariantMap> result, const std::shared_ptr<PlatformError> &error,
                                      std::shared_ptr<PlatformError> *resultError) const;
    using Delivery = void (OrvelServerConnection::*)(const OrvelHttpReply &, const ReplyHandler &,
                                                     const ErrorHandler &) const;
    using ReplyRules = std::optional<QVariantMap> (OrvelServerConnection::*)(const OrvelHttpReply &,
                                                                             std::shared_ptr<PlatformError> *) const;
    // Sends the single request; `delivery` handles its reply on the GUI thread.
    void startDelivering(Delivery delivery, ReplyHandler replyHandler, ErrorHandler errorHandler);
    std::optional<QVariantMap> sendBlocking(ReplyRules rules, std::shared_ptr<PlatformError> *error);
    void deliver(const OrvelHttpReply &reply, const ReplyHandler &replyHandler, const ErrorHandler &errorHandler) const;
    void deliverXML(const OrvelHttpReply &reply, const ReplyHandler &replyHandler,
                    const ErrorHandler &errorHandler) const;

    QList<OrvelServerURLRequest> m_arrRequest;
    std::optional<OrvelServerURLRequest> m_request;
    bool m_callerHandleError = false;
    float m_timeoutInterval = 30.0f;
};
