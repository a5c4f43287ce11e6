/*
 * Answers from a single engine query, whose result a collector then trims to one frame, counting
 * each message together with its attachments.
 */
#include "LatestTextMessagesInRoomRequestHandler.h"

#include "TextMessageCollector.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

#include "client_server_protocol/LatestTextMessagesInRoomResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *LatestTextMessagesInRoomRequestHandler::handle()
{
    Engine *engine = server()->engine();
    // A requested limit of 5000 becomes 1000 here, and one of -1 becomes 0.
    const TextMessageSet latest = engine->textMessageEngine()->latestTextMessagesByRoomId(
        m_request.roomId(), m_request.greaterThanTextMessageId(),
        TextMessageCollector::clampedLimit(m_request.maxTextMessagesLimit()));
    // The limit keeps the newest messages; so does a full frame.
    TextMessageCollector collector(engine->attachmentEngine());
    // The walk stops at the first message that does not fit, so a smaller, older one behind it is
    // not taken either.
    collector.addUntilFull(latest, TextMessageCollector::Order::HighestIdsFirst);
    return new LatestTextMessagesInRoomResponse(m_request.requestId(), m_request.roomId(),
                                                collector.textMessages(), collector.attachments());
}

} // namespace network_message_processor_impl
