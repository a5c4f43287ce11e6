#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/ErrorOnlyResponse.h"

#include "TextMessagePriority.h"

namespace client_server_protocol {

// Sets the priority of a message.
class SetTextMessagePriorityRequest : public Request
{
public:
    SetTextMessagePriorityRequest() : Request(NetworkMessageType::SetTextMessagePriorityRequest) {}

    static SetTextMessagePriorityRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 textMessageId() const { return m_textMessageId; }
    TextMessagePriority textMessagePriority() const { return m_textMessagePriority; }

private:
    // Clients build this request; the server only decodes it.
    SetTextMessagePriorityRequest(qint32 requestId, qint64 textMessageId, TextMessagePriority textMessagePriority);

    qint64 m_textMessageId = -1;
    TextMessagePriority m_textMessagePriority = TextMessagePriority::Normal;
};

// The outcome of the change; also the error reply to a refused SetTextMessagePriorityRequest.
class SetTextMessagePriorityResponse final
    : public ErrorOnlyResponse<SetTextMessagePriorityResponse, NetworkMessageType::SetTextMessagePriorityResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
