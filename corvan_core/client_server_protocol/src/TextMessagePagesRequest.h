#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// A room's message list cut into checksummed pages, with which a client
// finds the parts of its copy that changed.
class TextMessagePagesRequest : public Request
{
public:
    TextMessagePagesRequest() : Request(NetworkMessageType::TextMessagePagesRequest) {}

    // The page size is read only from a list of exactly three arguments,
    // else it is 10.
    static TextMessagePagesRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    qint32 textMessagesPerPage() const { return m_textMessagesPerPage; }

private:
    // Clients build this request; the server only decodes it.
    TextMessagePagesRequest(qint32 requestId, qint64 roomId, qint32 textMessagesPerPage);

    qint64 m_roomId = 0;
    qint32 m_textMessagesPerPage = 0;
};

} // namespace client_server_protocol
