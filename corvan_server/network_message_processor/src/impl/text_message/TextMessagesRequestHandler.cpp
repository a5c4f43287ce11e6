#include "TextMessagesRequestHandler.h"

#include "TextMessageCollector.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

#include "client_server_protocol/TextMessagesResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *TextMessagesRequestHandler::handle()
{
    // Read a few at a time, lowest ids first, until the frame is full: ten
    // thousand ids of long messages were all read for the few that fit.
    TextMessageEngine *messages = server()->engine()->textMessageEngine();
    const QList<qint64> &ids = m_request.textMessageIds().list();
    TextMessageCollector collector(nullptr);
    for (qsizetype first = 0; first < ids.size(); first += ReadBatchSize) {
        const TextMessageSet batch =
            messages->textMessagesByTextMessageIdsAndUserId(ids.mid(first, ReadBatchSize), userId());
        for (const TextMessage &textMessage : batch.textMessages()) {
            if (!collector.add(textMessage))
                return new TextMessagesResponse(m_request.requestId(), collector.textMessages());
        }
    }
    return new TextMessagesResponse(m_request.requestId(), collector.textMessages());
}

} // namespace network_message_processor_impl
