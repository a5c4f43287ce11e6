/*
 * Builds the request that posts a plain-text message from a JSON body. A null request alone cannot
 * say why it was refused, so createTextMessageRequest() leaves the reason in m_refusal, and
 * createRequestWithError() lets that reason replace the answer of the base class.
 */
#include "CreateTextMessageJsonRequestHandler.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "JsonBodyDocument.h"
#include "TextMessageProperties.h"
#include "upload/MultipartParts.h"

#include "client_server_protocol/CreateTextMessageRequest.h"

#include <QJsonDocument>

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *CreateTextMessageJsonRequestHandler::createRequestWithError(JsonResponse *jsonResponse)
{
    Request *request = JsonRequestHandler::createRequestWithError(jsonResponse);
    if (m_refusal.isOk())
        return request;
    // Normally null by now, which delete accepts; the refusal must win in either case.
    delete request;
    *jsonResponse = m_refusal;
    return nullptr;
}

Request *CreateTextMessageJsonRequestHandler::createTextMessageRequest(qint64 roomId,
                                                                      qint64 parentTextMessageId) const
{
    QJsonParseError error;
    const QJsonDocument body = JsonBodyDocument::parse(context()->request()->body(), &error);
    // m_refusal stays untouched here, so the base class's own answer to a missing request stands.
    if (body.isNull())
        return nullptr;
    const QString text = body.object().value(QLatin1String("content")).toString();
    // Written from a const method, hence the mutable member.
    m_refusal = textMessageTextRefusal(text);
    if (!m_refusal.isOk())
        return nullptr;
    return new CreateTextMessageRequest(Request::nextRequestId(), roomId, parentTextMessageId,
                                        TextMessageType::Regular, TextMarkupType::TextPlain, text,
                                        TextMessageProperties().toByteArray());
}

} // namespace http_request_processor_impl
