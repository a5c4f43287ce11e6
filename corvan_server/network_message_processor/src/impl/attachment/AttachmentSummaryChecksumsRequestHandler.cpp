#include "AttachmentSummaryChecksumsRequestHandler.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "UserToRoomRelationEngine.h"

#include "client_server_protocol/AttachmentSummaryChecksumsResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *AttachmentSummaryChecksumsRequestHandler::handle()
{
    Engine *engine = server()->engine();
    const FlatSet<qint64> roomIds = engine->userToRoomRelationEngine()->roomIdsByUserId(userId());
    QMap<qint64, QByteArray> checksums;
    for (qint64 roomId : roomIds.list())
        checksums.insert(roomId, engine->attachmentEngine()->attachmentSummaryChecksumsByRoomId(
                                     roomId, m_request.attachmentsPerPage()));
    return new AttachmentSummaryChecksumsResponse(m_request.requestId(), checksums);
}

} // namespace network_message_processor_impl
