/*
 * Turns the query into a request for one page of messages, and the response into a JSON array that
 * one answer can hold. createPageRequest reads boundary, limit and direction; messagesToJson walks
 * the response from the cursor's side and charges each message of the wanted kind to a byte
 * budget, with cutToFitAlone shrinking one too large for any page. Both take the direction from
 * isBackward, so request and answer agree on which end is nearest the cursor.
 */
#include "TextMessagesInRoomJsonRequestHandler.h"

#include "EntityJson.h"
#include "HttpRequest.h"
#include "HttpRequestContext.h"

#include "client_server_protocol/TextMessageFrameBudget.h"
#include "client_server_protocol/TextMessagesInRoomRequest.h"

#include <QDebug>

#include <algorithm>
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
    // A value that is present but no number gives 0, not the fallback: "cursor=abc" reads as 0,
    // while a missing cursor gives the caller's -1.
    return ok ? value : 0;
}

bool TextMessagesInRoomJsonRequestHandler::isBackward() const
{
    const QString direction = context()->request()->queryItem(QStringLiteral("direction")).value();
    return direction == QLatin1String("backward") || direction == QLatin1String("back");
}

Request *TextMessagesInRoomJsonRequestHandler::createPageRequest(qint64 roomId, qint64 parentTextMessageId) const
{
    const bool isNext = !isBackward();
    qint64 cursor = queryNumber(QStringLiteral("cursor"), -1);
    // -1 stands for no cursor, also when the client sends it. The page then starts from the end
    // its direction leaves behind: 0 going forward, the largest qint64 going backward.
    if (cursor == -1)
        cursor = isNext ? 0 : std::numeric_limits<qint64>::max();
    qint64 limit = queryNumber(QStringLiteral("limit"), -1);
    // Checked before the cast to qint32 below, which would turn 4294967297 into 1; here it becomes
    // 0. -1 passes this check and is then widened to the largest qint32.
    if (limit < std::numeric_limits<qint32>::min() || limit > std::numeric_limits<qint32>::max())
        limit = 0;
    if (limit == -1)
        limit = std::numeric_limits<qint32>::max();
    return new TextMessagesInRoomRequest(
        Request::nextRequestId(), roomId, parentTextMessageId, cursor, qint32(limit),
        isNext ? TextMessagesInRoomRequest::Direction::Next : TextMessagesInRoomRequest::Direction::Previous);
}

QJsonObject TextMessagesInRoomJsonRequestHandler::cutToFitAlone(QJsonObject json, const JsonPageBudget &budget,
                                                                qint64 *bytes)
{
    const QString textKey = QStringLiteral("text");
    const QString attachmentsKey = QStringLiteral("attachments");
    const QString text = json.value(textKey).toString();
    const QString cutText = TextMessageFrameBudget::cutText(text);
    // The text is cut first and the size measured again, so attachments go only when that was not
    // enough.
    json.insert(textKey, cutText);
    *bytes = budget.bytesOf(json);
    QJsonArray attachments = json.value(attachmentsKey).toArray();
    const qsizetype attachmentCount = attachments.size();
    if (!JsonPageBudget::fitsAlone(*bytes)) {
        // The attachments sit two levels below the message.
        const JsonPageBudget attachmentBudget(budget.depth() + 2);
        // Subtracting what each removed attachment took saves measuring the whole message again. A
        // message 100 bytes over, with attachments of 60 each, loses its last two. The loop also
        // ends when no attachment is left.
        while (!JsonPageBudget::fitsAlone(*bytes) && !attachments.isEmpty()) {
            *bytes -= attachmentBudget.bytesOf(attachments.last().toObject());
            attachments.removeLast();
        }
        // The array is a copy, so the shortened one has to be put back.
        json.insert(attachmentsKey, attachments);
    }
    const qint64 textMessageId = json.value(QStringLiteral("messageId")).toInteger();
    if (cutText.size() < text.size())
        qWarning().noquote() << "Text message" << textMessageId << "is too large for a page of the web API;"
                             << "its text of" << text.size() << "characters goes out cut to" << cutText.size();
    if (attachments.size() < attachmentCount)
        qWarning().noquote() << "Text message" << textMessageId << "goes out with" << attachments.size() << "of its"
                             << attachmentCount << "attachments";
    return json;
}

QJsonArray TextMessagesInRoomJsonRequestHandler::messagesToJson(const TextMessagesInRoomResponse &response,
                                                                bool replies) const
{
    const QList<Attachment> &attachments = response.attachments().attachments();
    const QList<TextMessage> &textMessages = response.textMessages().textMessages();
    // Like the response, the answer keeps the messages nearest the cursor,
    // so the next page goes on from the last one it holds.
    JsonPageBudget budget(2);
    QList<QJsonObject> kept;
    // Tells whether the walk may go on, not whether the message was kept: one of the other kind is
    // passed over with true and costs no budget.
    const auto fits = [&](const TextMessage &textMessage) {
        if (textMessage.hasParentTextMessage() != replies)
            return true;
        QJsonObject json = textMessageToJson(textMessage, attachments,
                                             response.commentCountByMessageId().value(textMessage.textMessageId()));
        qint64 bytes = budget.bytesOf(json);
        // Uncut, such a message would be refused even by an empty page, and a client could not
        // page past it.
        if (!JsonPageBudget::fitsAlone(bytes))
            json = cutToFitAlone(std::move(json), budget, &bytes);
        // Ending at the first refusal leaves no gap: a smaller message further on would otherwise
        // move the client's cursor past the one left out.
        if (!budget.take(bytes))
            return false;
        kept.append(std::move(json));
        return true;
    };
    const bool isBack = isBackward();
    // Used for its early stop; the iterator is dropped because fits collects into kept.
    if (isBack)
        std::find_if_not(textMessages.crbegin(), textMessages.crend(), fits);
    else
        std::find_if_not(textMessages.cbegin(), textMessages.cend(), fits);
    // Going backward, kept holds the newest first: of ids 1 to 5 with room for two, it has 5, 4
    // and goes out as 4, 5.
    if (isBack)
        std::reverse(kept.begin(), kept.end());
    QJsonArray json;
    for (const QJsonObject &textMessage : std::as_const(kept))
        json.append(textMessage);
    return json;
}

} // namespace http_request_processor_impl
