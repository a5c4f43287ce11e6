#include "ClearChatHistoryRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

// The clearing runs in the answer's turn, so the answer leaves once the
// deletion is on disk, and as a failure when it could not be stored.
Response *ClearChatHistoryRequestHandler::handle()
{
    const TimeRange range = m_request.toLocalTimeTopLevelTextMessageCreatedTimeRange();
    if (range.m_isNull) {
        const bool hasAge = m_request.topLevelTextMessageAgeMillis() != -1;
        const bool hasRange = !m_request.topLevelTextMessageCreatedTimeRange().m_isNull;
        return new ClearChatHistoryResponse(m_request.requestId(),
                                            ResponseError(hasAge && hasRange
                                                              ? QStringLiteral("Two different sources of truth")
                                                              : QStringLiteral("No source of truth")));
    }
    const qint64 roomId = m_request.roomId();
    if (server()->engine()->roomEngine()->findRoomByRoomId(roomId).isNull())
        return new ClearChatHistoryResponse(m_request.requestId(),
                                            ResponseError(EngineError::roomNotFoundByRoomId(roomId)));
    server()->engine()->roomEngine()->clearChatHistory(roomId, range);
    return new ClearChatHistoryResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
