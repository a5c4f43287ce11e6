#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/ErrorOnlyResponse.h"

#include "TextMessageType.h"

namespace client_server_protocol {

// Turns a message into a regular message, an issue or a meeting.
class SetTextMessageTypeRequest : public Request
{
public:
    SetTextMessageTypeRequest() : Request(NetworkMessageType::SetTextMessageTypeRequest) {}

    static SetTextMessageTypeRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 textMessageId() const { return m_textMessageId; }
    TextMessageType textMessageType() const { return m_textMessageType; }

private:
    // Clients build this request; the server only decodes it.
    SetTextMessageTypeRequest(qint32 requestId, qint64 textMessageId, TextMessageType textMessageType);

    qint64 m_textMessageId = -1;
    TextMessageType m_textMessageType = TextMessageType::Regular;
};

// The outcome of the change; also the error reply to a refused SetTextMessageTypeRequest.
class SetTextMessageTypeResponse final
    : public ErrorOnlyResponse<SetTextMessageTypeResponse, NetworkMessageType::SetTextMessageTypeResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
