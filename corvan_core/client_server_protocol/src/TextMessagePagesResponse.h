#pragma once

#include "client_server_protocol/Response.h"

#include "EntityPageList.h"

namespace client_server_protocol {

// A room's message list as checksummed pages. Its error never travels.
class TextMessagePagesResponse : public Response
{
public:
    TextMessagePagesResponse() : Response(NetworkMessageType::TextMessagePagesResponse) {}
    TextMessagePagesResponse(qint32 requestId, qint64 roomId, const EntityPageList &textMessagePages);

    static TextMessagePagesResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    const EntityPageList &textMessagePages() const { return m_textMessagePages; }

private:
    qint64 m_roomId = 0;
    EntityPageList m_textMessagePages;
};

} // namespace client_server_protocol
