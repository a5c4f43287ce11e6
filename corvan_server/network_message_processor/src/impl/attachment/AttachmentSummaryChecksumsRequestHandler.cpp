#include "AttachmentSummaryChecksumsRequestHandler.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "UserToRoomRelationEngine.h"

#include "client_server_protocol/ResponseFrameBudget.h"
#include "client_server_protocol/AttachmentSummaryChecksumsResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *AttachmentSummaryChecksumsRequestHandler::handle()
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
            engine->attachmentEngine()->attachmentSummaryChecksumsByRoomId(roomId, m_request.attachmentsPerPage());
        if (!budget.takeRoomChecksum(checksum))
            break;
        checksums.insert(roomId, checksum);
    }
    return new AttachmentSummaryChecksumsResponse(m_request.requestId(), checksums);
}

} // namespace network_message_processor_impl
