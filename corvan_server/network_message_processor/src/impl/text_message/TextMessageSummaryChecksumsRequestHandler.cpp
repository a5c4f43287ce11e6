#include "TextMessageSummaryChecksumsRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"
#include "UserToRoomRelationEngine.h"

#include "client_server_protocol/ResponseFrameBudget.h"
#include "client_server_protocol/TextMessageSummaryChecksumsResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *TextMessageSummaryChecksumsRequestHandler::handle()
{
    Engine *engine = server()->engine();
    const FlatSet<qint64> roomIds = engine->userToRoomRelationEngine()->roomIdsByUserId(userId());
    // The rooms whose checksums fit into one frame, the lowest first, as
    // the chart holds them: a user added to a quarter of a million rooms
    // was sent an answer that no frame held.
    ResponseFrameBudget budget;
    QMap<qint64, QByteArray> checksums;
    for (qint64 roomId : roomIds.list()) {
        const QByteArray checksum =
            engine->textMessageEngine()->textMessageSummaryChecksumsByRoomId(roomId, m_request.textMessagesPerPage());
        if (!budget.takeRoomChecksum(checksum))
            break;
        checksums.insert(roomId, checksum);
    }
    return new TextMessageSummaryChecksumsResponse(m_request.requestId(), checksums);
}

} // namespace network_message_processor_impl
