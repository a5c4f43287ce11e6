#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// The outcome of a test mail: an empty text when it was sent, else why it
// was not. No ResponseError on the wire: it always reads as NoError.
class SendTestEmailResponse : public Response
{
public:
    SendTestEmailResponse() : Response(NetworkMessageType::SendTestEmailResponse) {}
    SendTestEmailResponse(qint32 requestId, const QString &errorText);

    static SendTestEmailResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QString errorText() const { return m_errorText; }

private:
    QString m_errorText;
};

} // namespace client_server_protocol
