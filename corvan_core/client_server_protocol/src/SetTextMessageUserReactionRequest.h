#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Sets the requester's reaction to a message (an emoji or other short
// text); an empty text takes it away.
class SetTextMessageUserReactionRequest : public Request
{
public:
    SetTextMessageUserReactionRequest() : Request(NetworkMessageType::SetTextMessageUserReactionRequest) {}

    static SetTextMessageUserReactionRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 textMessageId() const { return m_textMessageId; }
    const QString &reactionUnicodeText() const { return m_reactionUnicodeText; }

private:
    // Clients build this request; the server only decodes it.
    SetTextMessageUserReactionRequest(qint32 requestId, qint64 textMessageId, const QString &reactionUnicodeText);

    qint64 m_textMessageId = -1;
    QString m_reactionUnicodeText;
};

// The outcome of the change; also the error reply to a refused
// SetTextMessageUserReactionRequest.
class SetTextMessageUserReactionResponse final
    : public ErrorOnlyResponse<SetTextMessageUserReactionResponse,
                               NetworkMessageType::SetTextMessageUserReactionResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
