#include "AttachmentPagesRequestHandler.h"

#include "response_task/CreateTextMessagePagesResponseTask.h"

#include "AttachmentEngine.h"
#include "CorvanServer.h"
#include "Engine.h"

#include "client_server_protocol/AttachmentPagesResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *AttachmentPagesRequestHandler::handle()
{
    const EntityIdToLastModifiedMap map =
        server()->engine()->attachmentEngine()->attachmentIdToLastModifiedMapByRoomId(m_request.roomId());
    // The page rule of the messages: raised where the pages would not fit a frame.
    const qint64 pageSize = CreateTextMessagePagesResponseTask::pageSize(m_request.attachmentsPerPage(), map.size());
    return new AttachmentPagesResponse(m_request.requestId(), m_request.roomId(), map.toEntityPageList(pageSize));
}

} // namespace network_message_processor_impl
