#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/ErrorOnlyResponse.h"

namespace client_server_protocol {

// Deletes a message.
class DeleteTextMessageRequest : public Request
{
public:
    DeleteTextMessageRequest() : Request(NetworkMessageType::DeleteTextMessageRequest) {}
    DeleteTextMessageRequest(qint32 requestId, qint64 textMessageId);

    static DeleteTextMessageRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 textMessageId() const { return m_textMessageId; }

private:
    qint64 m_textMessageId = 0;
};

// The outcome of a deletion; also the error reply to a refused DeleteTextMessageRequest.
class DeleteTextMessageResponse final
    : public ErrorOnlyResponse<DeleteTextMessageResponse, NetworkMessageType::DeleteTextMessageResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
