#pragma once

#include "client_server_protocol/Request.h"

#include "FlatSet.h"

namespace client_server_protocol {

// Messages by their ids.
class TextMessagesRequest : public Request
{
public:
    TextMessagesRequest() : Request(NetworkMessageType::TextMessagesRequest) {}

    static TextMessagesRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const FlatSet<qint64> &textMessageIds() const { return m_textMessageIds; }

private:
    // Clients build this request; the server only decodes it.
    TextMessagesRequest(qint32 requestId, const FlatSet<qint64> &textMessageIds);

    FlatSet<qint64> m_textMessageIds;
};

} // namespace client_server_protocol
