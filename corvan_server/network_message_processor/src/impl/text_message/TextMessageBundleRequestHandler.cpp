/*
 * Fills one response from several rooms: for each room it walks the chart of message ids, loads
 * the messages one by one and hands them to a collector shared by all rooms. A room that is not
 * the requester's is skipped with a warning, and the rest are still answered.
 */
#include "TextMessageBundleRequestHandler.h"

#include "TextMessageCollector.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "TextMessageEngine.h"
#include "UserToRoomRelationEngine.h"

#include "client_server_protocol/TextMessageBundleResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *TextMessageBundleRequestHandler::handle()
{
    Engine *engine = server()->engine();
    const FlatSet<qint64> ownRoomIds = engine->userToRoomRelationEngine()->roomIdsByUserId(userId());
    TextMessageCollector collector(engine->attachmentEngine());
    const QMap<qint64, qint64> &wanted = m_request.roomIdToMinTextMessageIdMap();
    for (auto room = wanted.cbegin(); room != wanted.cend(); ++room) {
        // The helper also returns true when it stops at the message count, so the count is checked
        // here: after 600 messages from one room and 400 from the next, a third is not read.
        if (collector.size() >= TextMessageCollector::MaxTextMessages)
            break;
        if (!ownRoomIds.contains(room.key())) {
            qWarning() << "Attempt to retrieve TextMessage-s from not own room:" << room.key();
            continue;
        }
        if (!textMessagesWithTheirAttachments(room.key(), room.value(), &collector))
            break;
    }
    return new TextMessageBundleResponse(m_request.requestId(), collector.textMessages(), collector.attachments());
}

bool TextMessageBundleRequestHandler::textMessagesWithTheirAttachments(qint64 roomId, qint64 minTextMessageId,
                                                                       TextMessageCollector *collector)
{
    TextMessageEngine *messages = server()->engine()->textMessageEngine();
    const DiscussionChart chart = messages->discussionChartByRoomId(roomId);
    const QMap<qint64, qint64> &createdById = chart.createdUtcMillisByTextMessageId();
    // The smallest id is included: with ids 10, 20 and 30, a minimum of 20 starts at 20, and 21
    // starts at 30.
    for (auto id = createdById.lowerBound(minTextMessageId);
         id != createdById.cend() && collector->size() < TextMessageCollector::MaxTextMessages; ++id) {
        const TextMessage textMessage = messages->findTextMessageByTextMessageId(id.key());
        if (textMessage.isNull()) {
            // Ends this room only; true lets the caller go on to the next.
            qCritical().noquote() << EngineError::textMessageNotFoundByTextMessageId(id.key());
            return true;
        }
        if (!collector->add(textMessage))
            return false;
    }
    return true;
}

} // namespace network_message_processor_impl
