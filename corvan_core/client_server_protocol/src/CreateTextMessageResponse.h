#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// The id of the created message, or -1 with the error of a refusal.
class CreateTextMessageResponse : public Response
{
public:
    CreateTextMessageResponse() : Response(NetworkMessageType::CreateTextMessageResponse) {}
    CreateTextMessageResponse(qint32 requestId, qint64 createdTextMessageId)
        : CreateTextMessageResponse(requestId, ResponseError(), createdTextMessageId)
    {
    }
    // A refusal; the id stays -1.
    CreateTextMessageResponse(qint32 requestId, const ResponseError &error)
        : CreateTextMessageResponse(requestId, error, -1)
    {
    }
    CreateTextMessageResponse(qint32 requestId, const ResponseError &error, qint64 createdTextMessageId);

    static CreateTextMessageResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 createdTextMessageId() const { return m_createdTextMessageId; }

private:
    qint64 m_createdTextMessageId = -1;
};

} // namespace client_server_protocol
