#pragma once

#include "ResponseTask.h"

#include "EntityIdToLastModifiedMap.h"

#include "client_server_protocol/TextMessagePagesRequest.h"

namespace network_message_processor_impl {

// Cuts a room's map of message id to change time into checksummed pages.
class CreateTextMessagePagesResponseTask : public ResponseTask
{
public:
    // A page takes 48 bytes on the wire: a room's list stays within a frame.
    static constexpr qint64 MaxPages = 157286;

    CreateTextMessagePagesResponseTask(const client_server_protocol::TextMessagePagesRequest &request,
                                       const EntityIdToLastModifiedMap &textMessageIdToLastModifiedMap);

    // The client's page size, raised where its pages would not fit into
    // one response.
    static qint64 pageSize(qint32 textMessagesPerPage, qsizetype textMessageCount);

protected:
    client_server_protocol::Response *createResponse() override;

private:
    const client_server_protocol::TextMessagePagesRequest m_request;
    const EntityIdToLastModifiedMap m_textMessageIdToLastModifiedMap;
};

} // namespace network_message_processor_impl
