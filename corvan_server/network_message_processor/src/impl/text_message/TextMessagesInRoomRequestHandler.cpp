/*
 * Answers one page in three steps: the engine reads up to the limit on one side of the boundary,
 * the collector keeps what fits into a frame, and replies are counted for the kept messages. The
 * direction picks both the engine's read and the end from which the collector fills, so the two
 * choices must stay matched.
 */
#include "TextMessagesInRoomRequestHandler.h"

#include "TextMessageCollector.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

#include "client_server_protocol/TextMessagesInRoomResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *TextMessagesInRoomRequestHandler::handle()
{
    Engine *engine = server()->engine();
    TextMessageEngine *messages = engine->textMessageEngine();
    const bool isNext = m_request.direction() == TextMessagesInRoomRequest::Direction::Next;
    const int limit = TextMessageCollector::clampedLimit(m_request.maxTextMessagesLimit());
    const TextMessageSet page =
        isNext ? messages->textMessagesAfter(m_request.roomId(), m_request.parentTextMessageId(),
                                             m_request.boundaryTextMessageId(), limit)
               : messages->textMessagesBefore(m_request.roomId(), m_request.parentTextMessageId(),
                                              m_request.boundaryTextMessageId(), limit);
    // The limit keeps the messages nearest the boundary; so does a full frame.
    TextMessageCollector collector(engine->attachmentEngine());
    // Read backwards from boundary 100, a page of 97, 98 and 99 with room for two keeps 99 and 98;
    // filled from the lowest id it would lose 99 and leave a gap beside the boundary.
    collector.addUntilFull(page, isNext ? TextMessageCollector::Order::LowestIdsFirst
                                        : TextMessageCollector::Order::HighestIdsFirst);
    const TextMessageSet kept = collector.textMessages();

    const DiscussionChart chart = messages->discussionChartByRoomId(m_request.roomId());
    QMap<qint64, qint32> commentCounts;
    for (const TextMessage &textMessage : kept.textMessages())
        commentCounts.insert(textMessage.textMessageId(),
                             qint32(chart.discussionTextMessageIds(textMessage.textMessageId()).list().size()));
    return new TextMessagesInRoomResponse(m_request.requestId(), m_request.roomId(), m_request.parentTextMessageId(),
                                          kept, collector.attachments(), commentCounts);
}

} // namespace network_message_processor_impl
