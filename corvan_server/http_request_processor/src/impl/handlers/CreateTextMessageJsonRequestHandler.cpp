#include "CreateTextMessageJsonRequestHandler.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "TextMessageProperties.h"

#include "client_server_protocol/CreateTextMessageRequest.h"

#include <QJsonDocument>

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *CreateTextMessageJsonRequestHandler::createTextMessageRequest(qint64 roomId,
                                                                      qint64 parentTextMessageId) const
{
    const QJsonDocument body = QJsonDocument::fromJson(context()->request()->body());
    if (body.isNull())
        return nullptr;
    return new CreateTextMessageRequest(Request::nextRequestId(), roomId, parentTextMessageId,
                                        TextMessageType::Regular, TextMarkupType::TextPlain,
                                        body.object().value(QLatin1String("content")).toString(),
                                        TextMessageProperties().toByteArray());
}

} // namespace http_request_processor_impl
