#include "TextMessageSummaryChecksumsRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"
#include "UserToRoomRelationEngine.h"

#include "client_server_protocol/TextMessageSummaryChecksumsResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *TextMessageSummaryChecksumsRequestHandler::handle()
{
    Engine *engine = server()->engine();
    const FlatSet<qint64> roomIds = engine->userToRoomRelationEngine()->roomIdsByUserId(userId());
    QMap<qint64, QByteArray> checksums;
    for (qint64 roomId : roomIds.list())
        checksums.insert(roomId, engine->textMessageEngine()->textMessageSummaryChecksumsByRoomId(
                                     roomId, m_request.textMessagesPerPage()));
    return new TextMessageSummaryChecksumsResponse(m_request.requestId(), checksums);
}

} // namespace network_message_processor_impl
