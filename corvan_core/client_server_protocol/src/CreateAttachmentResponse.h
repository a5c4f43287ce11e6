#pragma once

#include "client_server_protocol/Response.h"

#include "Attachment.h"

namespace client_server_protocol {

// The created attachment record; a null record is the sign of failure (the
// error stays NoError). A refused CreateAttachmentRequest has no error
// reply of its own.
class CreateAttachmentResponse : public Response
{
public:
    CreateAttachmentResponse() : Response(NetworkMessageType::CreateAttachmentResponse) {}
    CreateAttachmentResponse(qint32 requestId, const Attachment &attachment)
        : CreateAttachmentResponse(requestId, ResponseError(), attachment)
    {
    }
    CreateAttachmentResponse(qint32 requestId, const ResponseError &error, const Attachment &attachment);

    static CreateAttachmentResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const Attachment &attachment() const { return m_attachment; }

private:
    Attachment m_attachment;
};

} // namespace client_server_protocol
