#pragma once

#include "client_server_protocol/Response.h"

#include "TextMessageSet.h"

namespace client_server_protocol {

// The messages asked for by id, as many as fit into a frame. Its error
// never travels.
class TextMessagesResponse : public Response
{
public:
    TextMessagesResponse() : Response(NetworkMessageType::TextMessagesResponse) {}
    TextMessagesResponse(qint32 requestId, const TextMessageSet &textMessages);

    static TextMessagesResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const TextMessageSet &textMessages() const { return m_textMessages; }

private:
    TextMessageSet m_textMessages;
};

} // namespace client_server_protocol
