/*
 * Requests the notice file and turns the reply into a single call of the completion. The network
 * callback only passes the reply on through Dispatch::main, and both the parsing and the
 * completion run there. The AppPopUp object is not captured, so it need not outlive the request.
 */
#include "AppPopUp.h"

#include "Bundle.h"
#include "Dispatch.h"
#include "EbookAppPopUpParser.h"
#include "EbookAppPopupMessage.h"
#include "OrvelNetworkThread.h"
#include "OrvelServerConnection.h"
#include "OrvelServerURLRequest.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

void AppPopUp::requestAppPopUp(Completion completion)
{
    OrvelServerURLRequest request =
        OrvelServerURLRequest::get(Bundle::infoValue(OrvelServerConnection::StoreAPIServerKey) + NoticePath);
    request.setHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=utf-8"));
    request.setTimeoutInterval(60.0);
    OrvelNetworkThread::shared().start(request, [completion = std::move(completion)](const OrvelHttpReply &reply) {
        Dispatch::main([completion, reply] {
            if (!completion)
                return;
            if (reply.body.isEmpty()) {
                completion(nullptr, reply.transportError);
                return;
            }
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(reply.body, &parseError);
            // A body that is not a JSON array, such as an HTML page or a lone object, yields no
            // message and hands on whatever transport error the reply holds.
            if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
                completion(nullptr, reply.transportError);
                return;
            }
            // The time is read when the reply is handled, not when the request was sent.
            completion(EbookAppPopUpParser::messageFromNotices(document.array(), QDateTime::currentDateTime()),
                       nullptr);
        });
    });
}
