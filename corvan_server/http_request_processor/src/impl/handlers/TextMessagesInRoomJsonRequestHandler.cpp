#include "TextMessagesInRoomJsonRequestHandler.h"

#include "EntityJson.h"
#include "HttpRequest.h"
#include "HttpRequestContext.h"

#include "client_server_protocol/TextMessagesInRoomRequest.h"

#include <limits>

using namespace client_server_protocol;

namespace http_request_processor_impl {

qint64 TextMessagesInRoomJsonRequestHandler::queryNumber(const QString &name, qint64 fallback) const
{
    const HttpRequest *request = context()->request();
    if (!request->hasQueryItem(name))
        return fallback;
    bool ok = false;
    const qint64 value = request->queryItem(name).value().toLongLong(&ok);
    return ok ? value : 0;
}

Request *TextMessagesInRoomJsonRequestHandler::createPageRequest(qint64 roomId, qint64 parentTextMessageId) const
{
    const HttpRequest *request = context()->request();
    const QString direction = request->queryItem(QStringLiteral("direction")).value();
    const bool isNext = direction != QLatin1String("backward") && direction != QLatin1String("back");
    qint64 cursor = queryNumber(QStringLiteral("cursor"), -1);
    if (cursor == -1)
        cursor = isNext ? 0 : std::numeric_limits<qint64>::max();
    qint64 limit = queryNumber(QStringLiteral("limit"), -1);
    if (limit < std::numeric_limits<qint32>::min() || limit > std::numeric_limits<qint32>::max())
        limit = 0;
    if (limit == -1)
        limit = std::numeric_limits<qint32>::max();
    return new TextMessagesInRoomRequest(
        Request::nextRequestId(), roomId, parentTextMessageId, cursor, qint32(limit),
        isNext ? TextMessagesInRoomRequest::Direction::Next : TextMessagesInRoomRequest::Direction::Previous);
}

QJsonArray TextMessagesInRoomJsonRequestHandler::messagesToJson(const TextMessagesInRoomResponse &response,
                                                                bool replies)
{
    const QList<Attachment> &attachments = response.attachments().attachments();
    QJsonArray json;
    for (const TextMessage &textMessage : response.textMessages().textMessages()) {
        if (textMessage.hasParentTextMessage() != replies)
            continue;
        json.append(textMessageToJson(textMessage, attachments,
                                      response.commentCountByMessageId().value(textMessage.textMessageId())));
    }
    return json;
}

} // namespace http_request_processor_impl
