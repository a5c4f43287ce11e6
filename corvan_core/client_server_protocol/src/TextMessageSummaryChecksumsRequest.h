#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// One checksum per room of the requester over its messages' ids and
// last-modified times, taken in pages of the given size.
class TextMessageSummaryChecksumsRequest : public Request
{
public:
    TextMessageSummaryChecksumsRequest() : Request(NetworkMessageType::TextMessageSummaryChecksumsRequest) {}

    // The page size is read only from a list of exactly two arguments,
    // else it is 10.
    static TextMessageSummaryChecksumsRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint32 textMessagesPerPage() const { return m_textMessagesPerPage; }

private:
    // Clients build this request; the server only decodes it.
    TextMessageSummaryChecksumsRequest(qint32 requestId, qint32 textMessagesPerPage);

    qint32 m_textMessagesPerPage = 0;
};

} // namespace client_server_protocol
