#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// The id of the changed message, or -1 with the error of a refusal.
class UpdateTextMessageResponse : public Response
{
public:
    UpdateTextMessageResponse() : Response(NetworkMessageType::UpdateTextMessageResponse) {}
    UpdateTextMessageResponse(qint32 requestId, qint64 updatedTextMessageId)
        : UpdateTextMessageResponse(requestId, ResponseError(), updatedTextMessageId)
    {
    }
    // A refusal; the id stays -1.
    UpdateTextMessageResponse(qint32 requestId, const ResponseError &error)
        : UpdateTextMessageResponse(requestId, error, -1)
    {
    }
    UpdateTextMessageResponse(qint32 requestId, const ResponseError &error, qint64 updatedTextMessageId);

    static UpdateTextMessageResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 updatedTextMessageId() const { return m_updatedTextMessageId; }

private:
    qint64 m_updatedTextMessageId = -1;
};

} // namespace client_server_protocol
