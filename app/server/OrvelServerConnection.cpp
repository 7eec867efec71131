/*
 * Sends JSON requests to the platform or the store, or a plain GET, and turns each answer into a
 * map or an error. An init function prepares one request or a batch, and a request method then
 * sends it through the shared network thread. JSON replies pass parsedReply(), then the platform's
 * or the store's own rules, then settle(), which shows an alert or hands the error over depending
 * on m_callerHandleError. The XML path has its own delivery. Handlers run on the main thread,
 * while the blocking calls return their result directly.
 */
#include "OrvelServerConnection.h"

#include "AlertService.h"
#include "Bundle.h"
#include "Dispatch.h"
#include "OrvelNetworkThread.h"
#include "OrvelServerError.h"
#include "OrvelServerStatusHandler.h"
#include "OrvelXMLReader.h"
#include "ReplyValue.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Marks a reply that parsed but lacks its result field; it serves both as the error's code and to
// look up the message.
const int MissingResultCode = -99999;

std::atomic<qint64> &waitLimitMs()
{
    // Atomic because one thread may set the limit while others start waiting. The wait is 30
    // seconds until it is changed.
    static std::atomic<qint64> limit{30000};
    return limit;
}

QString platformAPIServer()
{
    return Bundle::infoValue(OrvelServerConnection::PlatformAPIServerKey);
}

QString storeAPIServer()
{
    // The service identifier is appended directly, so it must bring its own slash: "/x" ends in
    // "/digital/x", but "x" in "/digitalx".
    return Bundle::infoValue(OrvelServerConnection::StoreAPIServerKey) + QStringLiteral("/digital");
}

// The first three rules, shared by the platform and the store: a failure
// below HTTP, an HTTP status above 200, a body that is not JSON. A JSON
// body that is not an object reads as an object without keys, so that it
// fails as a reply without its result field.
std::optional<QVariantMap> parsedReply(const OrvelHttpReply &reply, const QString &statusDomain,
                                       std::shared_ptr<PlatformError> *error)
{
    // This check must come first: a timed-out blocking call arrives with status 0 and no body, and
    // would otherwise be reported as bad JSON.
    if (reply.transportError) {
        *error = reply.transportError;
        return std::nullopt;
    }
    // Other success codes and redirects, such as 201 or 302, fail here too.
    if (reply.statusCode > 200) {
        *error = OrvelServerError::httpStatus(statusDomain, reply.statusCode);
        return std::nullopt;
    }
    QJsonParseError parseError;
    // An empty body with status 200 also ends as a JSON error.
    const QJsonDocument document = QJsonDocument::fromJson(reply.body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = OrvelServerError::json(parseError);
        return std::nullopt;
    }
    // Nulls are replaced before the result checks, so a "resultCode" of null counts as present and
    // reaches them as the empty text.
    return OrvelServerConnection::checkNullDictionary(document.object().toVariantMap());
}

std::optional<QVariantMap> platformReply(const OrvelHttpReply &reply, std::shared_ptr<PlatformError> *error)
{
    std::optional<QVariantMap> result = parsedReply(reply, OrvelServerError::ConnectionDomain, error);
    if (!result)
        return std::nullopt;
    const auto resultCode = result->constFind(QStringLiteral("resultCode"));
    if (resultCode == result->cend()) {
        *error = OrvelServerError::make(OrvelServerError::ServerDomain, MissingResultCode,
                                        OrvelServerStatusHandler::messageForStatusCode(MissingResultCode));
        return std::nullopt;
    }
    // Saturates at the int range, so an out-of-range code stays negative.
    const int code = ReplyValue::intValue(*resultCode);
    // Code 0 passes. With -5 the caller gets an error with code -5 and the reply's own message.
    if (code < 0) {
        *error = OrvelServerError::make(OrvelServerError::ServerDomain, code,
                                        result->value(QStringLiteral("resultMessage")).toString());
        return std::nullopt;
    }
    return result;
}

std::optional<QVariantMap> storeReply(const OrvelHttpReply &reply, std::shared_ptr<PlatformError> *error)
{
    std::optional<QVariantMap> result = parsedReply(reply, OrvelServerError::StoreConnectionDomain, error);
    if (!result)
        return std::nullopt;
    // "result" is looked at before "success".
    const bool hasResult = result->contains(QStringLiteral("result"));
    if (!hasResult && !result->contains(QStringLiteral("success"))) {
        *error = OrvelServerError::make(OrvelServerError::StoreConnectionDomain, MissingResultCode,
                                        OrvelServerStatusHandler::messageForStatusCode(MissingResultCode));
        return std::nullopt;
    }
    // The flag and the message are chosen as a pair. A reply with "result" true and "success"
    // false passes, because "success" is then not read.
    const QString flagKey = hasResult ? QStringLiteral("result") : QStringLiteral("success");
    const QString messageKey = hasResult ? QStringLiteral("resultMsg") : QStringLiteral("message");
    // The flag carries no number, so each refusal gets code -1 and the store's text as its
    // description.
    if (!ReplyValue::boolValue(result->value(flagKey))) {
        *error = PlatformError::make(OrvelServerError::ServerDomain, -1, {
            {PlatformError::LocalizedDescriptionKey, result->value(messageKey).toString()},
            {QStringLiteral("RESULT"), QStringLiteral("false")},
        });
        return std::nullopt;
    }
    return result;
}

} // namespace

std::shared_ptr<OrvelServerConnection> OrvelServerConnection::make(bool callerHandleError)
{
    // The object must belong to a shared_ptr from the start, because the asynchronous methods call
    // shared_from_this().
    std::shared_ptr<OrvelServerConnection> connection(new OrvelServerConnection);
    connection->m_callerHandleError = callerHandleError;
    return connection;
}

std::shared_ptr<OrvelServerConnection> OrvelServerConnection::single(bool callerHandleError,
                                                                     OrvelServerURLRequest request)
{
    auto connection = make(callerHandleError);
    // The request was built before the connection existed, so it takes over the connection's
    // interval here.
    request.setTimeoutInterval(connection->m_timeoutInterval);
    connection->m_request = std::move(request);
    return connection;
}

std::shared_ptr<OrvelServerConnection> OrvelServerConnection::init()
{
    // No request is attached, so startDelivering() would return without calling a handler and the
    // blocking calls would return nothing.
    return make(false);
}

std::shared_ptr<OrvelServerConnection> OrvelServerConnection::initWithPOSTService(const QString &service,
                                                                                  const QVariantMap &fields,
                                                                                  bool callerHandleError)
{
    return single(callerHandleError, setupSimplePostRequest(fields, service));
}

std::shared_ptr<OrvelServerConnection> OrvelServerConnection::initWithPOSTServiceWithGZip(const QString &service,
                                                                                          const QVariantMap &fields,
                                                                                          bool callerHandleError)
{
    return single(callerHandleError, setupSimplePostRequestWithGZip(fields, service));
}

std::shared_ptr<OrvelServerConnection> OrvelServerConnection::initWithPOSTServiceToPAXEL(const QString &service,
                                                                                         const QVariantMap &fields,
                                                                                         bool callerHandleError)
{
    return single(callerHandleError, setupSimplePostRequestToPAXEL(fields, service));
}

std::shared_ptr<OrvelServerConnection> OrvelServerConnection::initWithPOSTServices(
    const QList<OrvelServerService> &services, bool callerHandleError)
{
    auto connection = make(callerHandleError);
    // These requests go into m_arrRequest and leave m_request empty, so requestWithReplysHandler()
    // is the call that sends them.
    for (const OrvelServerService &service : services) {
        OrvelServerURLRequest request = setupSimpleMakePostRequest(service.fields, service.serviceId);
        // The identifier labels the CoreError if this account's request fails.
        request.setStoreId(service.storeId);
        request.setTimeoutInterval(connection->m_timeoutInterval);
        connection->m_arrRequest.append(request);
    }
    return connection;
}

std::shared_ptr<OrvelServerConnection> OrvelServerConnection::initWithGETService(const QString &address,
                                                                                 bool callerHandleError)
{
    return single(callerHandleError, setupSimpleGetRequest(address));
}

OrvelServerURLRequest OrvelServerConnection::setupSimplePostRequest(const QVariantMap &fields, const QString &serviceId)
{
    return OrvelServerURLRequest::jsonPost(platformAPIServer() + serviceId, fields, false);
}

OrvelServerURLRequest OrvelServerConnection::setupSimplePostRequestWithGZip(const QVariantMap &fields,
                                                                           const QString &serviceId)
{
    return OrvelServerURLRequest::jsonPost(platformAPIServer() + serviceId, fields, true);
}

OrvelServerURLRequest OrvelServerConnection::setupSimplePostRequestToPAXEL(const QVariantMap &fields,
                                                                          const QString &serviceId)
{
    return OrvelServerURLRequest::jsonPost(storeAPIServer() + serviceId, fields, false);
}

OrvelServerURLRequest OrvelServerConnection::setupSimpleMakePostRequest(const QVariantMap &fields,
                                                                       const QString &serviceId)
{
    return setupSimplePostRequest(fields, serviceId);
}

OrvelServerURLRequest OrvelServerConnection::setupSimpleGetRequest(const QString &address)
{
    // The address is used whole, with no server prefix from the bundle.
    return OrvelServerURLRequest::get(address);
}

// Updates the requests already built as well as the stored value. Call it before sending, since a
// batch is read later on another thread.
void OrvelServerConnection::setTimeoutInterval(float seconds)
{
    m_timeoutInterval = seconds;
    if (m_request)
        m_request->setTimeoutInterval(seconds);
    for (OrvelServerURLRequest &request : m_arrRequest)
        request.setTimeoutInterval(seconds);
}

void OrvelServerConnection::requestWithReplyHandler(ReplyHandler replyHandler, ErrorHandler errorHandler)
{
    startDelivering(&OrvelServerConnection::deliver, std::move(replyHandler), std::move(errorHandler));
}

void OrvelServerConnection::startDelivering(Delivery delivery, ReplyHandler replyHandler, ErrorHandler errorHandler)
{
    // Neither handler is called in this case, so a caller must not wait for one.
    if (!m_request)
        return;
    // Holding self keeps the connection alive until its delivery has run, even if the caller drops
    // its own pointer at once.
    auto self = shared_from_this();
    OrvelNetworkThread::shared().start(*m_request, [self, delivery, replyHandler, errorHandler](const OrvelHttpReply &reply) {
        // The reply is captured by copy, because this block runs after the network callback may
        // have returned.
        Dispatch::main([self, delivery, replyHandler, errorHandler, reply] {
            ((*self).*delivery)(reply, replyHandler, errorHandler);
        });
    });
}

void OrvelServerConnection::deliver(const OrvelHttpReply &reply, const ReplyHandler &replyHandler,
                                    const ErrorHandler &errorHandler) const
{
    std::shared_ptr<PlatformError> error;
    // With m_callerHandleError off, a failure has already shown its alert in here, and neither
    // handler is called.
    const std::optional<QVariantMap> result = handleResponse(reply, &error);
    if (result) {
        if (replyHandler)
            replyHandler(*result);
    } else if (m_callerHandleError && errorHandler) {
        errorHandler(error);
    }
}

void OrvelServerConnection::requestWithReplysHandler(ReplysHandler replysHandler)
{
    auto self = shared_from_this();
    // The loop blocks on each reply, so it runs away from the calling thread.
    Dispatch::global([self, replysHandler] {
        QList<BatchEntry> entries;
        entries.reserve(self->m_arrRequest.size());
        // One after another, so that the store sees the accounts in order.
        for (const OrvelServerURLRequest &request : self->m_arrRequest) {
            // With m_callerHandleError off, each failure shows its own alert and this pointer
            // stays null in the CoreError.
            std::shared_ptr<PlatformError> error;
            std::optional<QVariantMap> result = self->handleResponse(sendSynchronousRequest(request), &error);
            // Each request leaves one entry at its own position: if the second of three fails, the
            // list is map, CoreError, map.
            if (result)
                entries.append(std::move(*result));
            else
                entries.append(std::make_shared<CoreError>(request.storeId(), error));
        }
        Dispatch::main([self, replysHandler, entries] {
            if (replysHandler)
                replysHandler(entries);
        });
    });
}

std::optional<QVariantMap> OrvelServerConnection::requestDataSync(std::shared_ptr<PlatformError> *error)
{
    return sendBlocking(&OrvelServerConnection::handleResponse, error);
}

std::optional<QVariantMap> OrvelServerConnection::requestDataSyncFromPAXEL(std::shared_ptr<PlatformError> *error)
{
    return sendBlocking(&OrvelServerConnection::handleResponseFromPAXEL, error);
}

std::optional<QVariantMap> OrvelServerConnection::sendBlocking(ReplyRules rules, std::shared_ptr<PlatformError> *error)
{
    // Cleared first, so an old error is not taken for a new one. No result with a null error means
    // that there was no request or that the alert was shown instead.
    if (error)
        error->reset();
    if (!m_request)
        return std::nullopt;
    return (this->*rules)(sendSynchronousRequest(*m_request), error);
}

void OrvelServerConnection::requestSimpeGetDataSync(ReplyHandler replyHandler, ErrorHandler errorHandler)
{
    startDelivering(&OrvelServerConnection::deliverXML, std::move(replyHandler), std::move(errorHandler));
}

void OrvelServerConnection::deliverXML(const OrvelHttpReply &reply, const ReplyHandler &replyHandler,
                                       const ErrorHandler &errorHandler) const
{
    // A transport failure leaves no body, so the reader reports it.
    std::shared_ptr<PlatformError> error;
    // A map from the XML reader goes to the handler as it is, without the result-code check or
    // null replacement of the JSON path.
    if (reply.statusCode > 200) {
        error = OrvelServerError::httpStatus(OrvelServerError::ConnectionDomain, reply.statusCode);
    } else if (const auto result = OrvelXMLReader::dictionaryForXMLData(reply.body, &error)) {
        if (replyHandler)
            replyHandler(*result);
        return;
    }
    // This path shows no alert, unlike settle(): a failure is reported only to a caller that
    // handles errors itself.
    if (m_callerHandleError && errorHandler)
        errorHandler(error);
}

OrvelHttpReply OrvelServerConnection::sendSynchronousRequest(const OrvelServerURLRequest &request)
{
    // Shared with the callback, which may still run after this function has timed out and
    // returned; it then writes to the waiter, not to a dead stack frame.
    struct Waiter {
        std::mutex lock;
        std::condition_variable finished;
        bool done = false;
        OrvelHttpReply reply;
    };
    auto waiter = std::make_shared<Waiter>();
    OrvelNetworkThread &network = OrvelNetworkThread::shared();
    const quint64 ticket = network.start(request, [waiter](const OrvelHttpReply &reply) {
        std::lock_guard guard(waiter->lock);
        waiter->reply = reply;
        waiter->done = true;
        waiter->finished.notify_all();
    });

    std::unique_lock guard(waiter->lock);
    // The predicate covers a reply that arrived before the wait began, and wake-ups without a
    // reply.
    if (!waiter->finished.wait_for(guard, synchronousWaitLimit(), [&] { return waiter->done; })) {
        // Released before cancel(), so that a callback running at this moment can take the lock
        // and finish.
        guard.unlock();
        network.cancel(ticket);
        return {0, {}, OrvelServerError::timedOut()};
    }
    // The copy is made while the guard still holds the lock.
    return waiter->reply;
}

std::optional<QVariantMap> OrvelServerConnection::handleResponse(const OrvelHttpReply &reply,
                                                                 std::shared_ptr<PlatformError> *resultError) const
{
    std::shared_ptr<PlatformError> error;
    // settle() takes the error by reference, so it sees what platformReply() wrote, in whatever
    // order the arguments are evaluated.
    return settle(platformReply(reply, &error), error, resultError);
}

std::optional<QVariantMap> OrvelServerConnection::handleResponseFromPAXEL(const OrvelHttpReply &reply,
                                                                          std::shared_ptr<PlatformError> *resultError) const
{
    std::shared_ptr<PlatformError> error;
    return settle(storeReply(reply, &error), error, resultError);
}

std::optional<QVariantMap> OrvelServerConnection::settle(std::optional<QVariantMap> result,
                                                         const std::shared_ptr<PlatformError> &error,
                                                         std::shared_ptr<PlatformError> *resultError) const
{
    if (result)
        return result;
    // When the alert is shown, *resultError stays untouched. A caller that handles errors but
    // passes no pointer loses the details.
    if (!m_callerHandleError)
        showErrorMessage(error);
    else if (resultError)
        *resultError = error;
    return std::nullopt;
}

QVariant OrvelServerConnection::checkNull(const QVariant &value)
{
    // Only maps and lists are opened; the three functions call one another down through the
    // nesting.
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap:
        return checkNullDictionary(value.toMap());
    case QMetaType::QVariantList:
        return checkNullArray(value.toList());
    default:
        return value;
    }
}

QVariantMap OrvelServerConnection::checkNullDictionary(const QVariantMap &dictionary)
{
    QVariantMap cleaned;
    // A null in a map becomes the empty text so that its key survives, while a list drops it:
    // {"a": null, "b": [1, null, 2]} becomes {"a": "", "b": [1, 2]}.
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        cleaned.insert(it.key(), ReplyValue::isNull(it.value()) ? QVariant(QStringLiteral("")) : checkNull(it.value()));
    return cleaned;
}

QVariantList OrvelServerConnection::checkNullArray(const QVariantList &array)
{
    QVariantList cleaned;
    cleaned.reserve(array.size());
    for (const QVariant &element : array) {
        // Dropping an element moves the later ones up, so positions can differ from those in the
        // reply.
        if (!ReplyValue::isNull(element))
            cleaned.append(checkNull(element));
    }
    return cleaned;
}

void OrvelServerConnection::showErrorMessage(const std::shared_ptr<PlatformError> &error)
{
    if (!error)
        return;
    AlertRequest alert;
    alert.messageText = error->localizedDescription();
    alert.informativeText = error->userInfo().value(OrvelServerError::LocalizedFailureReasonKey).toString();
    // The lambda owns a copy of the alert, because it may run after this function has returned.
    const auto show = [alert] { AlertService::shared().beginSheet(alert, nullptr, nullptr); };
    if (Dispatch::isMainThread())
        show();
    else
        Dispatch::main(show);
}

std::chrono::milliseconds OrvelServerConnection::synchronousWaitLimit()
{
    return std::chrono::milliseconds(waitLimitMs().load());
}

void OrvelServerConnection::setSynchronousWaitLimit(std::chrono::milliseconds limit)
{
    // A wait reads the limit when it begins, so a change affects later waits and not those already
    // running.
    waitLimitMs().store(limit.count());
}
