#pragma once

#include "client_server_protocol/NetworkMessage.h"
#include "client_server_protocol/ResponseError.h"

namespace client_server_protocol {

// The answer to the request with the same id, with its error part.
class Response : public NetworkMessage
{
public:
    bool isResponse() const override { return true; }
    QString toString() const override;

    qint32 requestId() const { return m_requestId; }
    ResponseError error() const { return m_error; }

protected:
    explicit Response(NetworkMessageType type); // null, request id 0, NoError
    Response(NetworkMessageType type, qint32 requestId, const ResponseError &error);

    // Debug text of a response: this base's pairs, then the class's own.
    ToStringBuilder debugTextBuilder() const;

private:
    qint32 m_requestId = 0;
    ResponseError m_error;
};

} // namespace client_server_protocol
