#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// The answer to a camera frame: its request id alone. The error part is not
// on the wire and reads back as NoError; no refusal is answered with it.
class TransmitVideoFrameResponse : public Response
{
public:
    TransmitVideoFrameResponse() : Response(NetworkMessageType::TransmitVideoFrameResponse) {}
    explicit TransmitVideoFrameResponse(qint32 requestId);

    static TransmitVideoFrameResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

} // namespace client_server_protocol
