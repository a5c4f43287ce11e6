/*
 * Keeps copies of the request and the map, so the response is built from them alone, with a page
 * size that bounds the number of pages.
 */
#include "CreateTextMessagePagesResponseTask.h"

#include "client_server_protocol/TextMessagePagesResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

CreateTextMessagePagesResponseTask::CreateTextMessagePagesResponseTask(
    const TextMessagePagesRequest &request, const EntityIdToLastModifiedMap &textMessageIdToLastModifiedMap)
    : m_request(request)
    , m_textMessageIdToLastModifiedMap(textMessageIdToLastModifiedMap)
{
}

qint64 CreateTextMessagePagesResponseTask::pageSize(qint32 textMessagesPerPage, qsizetype textMessageCount)
{
    // Rounds up: 157286 messages fit with 1 per page, 157287 need 2. With at least one message the
    // result is at least 1, whatever the client asked for.
    const qint64 fitting = (qint64(textMessageCount) + MaxPages - 1) / MaxPages;
    return qMax(qint64(textMessagesPerPage), fitting);
}

Response *CreateTextMessagePagesResponseTask::createResponse()
{
    const qint64 size = pageSize(m_request.textMessagesPerPage(), m_textMessageIdToLastModifiedMap.size());
    return new TextMessagePagesResponse(m_request.requestId(), m_request.roomId(),
                                        m_textMessageIdToLastModifiedMap.toEntityPageList(size));
}

} // namespace network_message_processor_impl
