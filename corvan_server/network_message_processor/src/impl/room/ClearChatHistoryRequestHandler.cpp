#include "ClearChatHistoryRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"

#include <QTimer>

namespace network_message_processor_impl {

using namespace client_server_protocol;

namespace {

constexpr int ClearChatHistoryDelayMillis = 100;

} // namespace

// The clearing is deferred, but what would make it clear nothing is told
// now: an answer without error would claim a clearing that never comes.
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
    CorvanServer *owner = server();
    QTimer::singleShot(ClearChatHistoryDelayMillis, owner,
                       [owner, roomId, range] { owner->engine()->roomEngine()->clearChatHistory(roomId, range); });
    return new ClearChatHistoryResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
