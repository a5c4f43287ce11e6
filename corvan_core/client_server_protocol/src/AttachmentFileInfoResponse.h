#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// Whether an attachment's file is on the server and how many bytes of it;
// false and 0 also for an unknown attachment. Its error never travels.
class AttachmentFileInfoResponse : public Response
{
public:
    AttachmentFileInfoResponse() : Response(NetworkMessageType::AttachmentFileInfoResponse) {}
    AttachmentFileInfoResponse(qint32 requestId, qint64 attachmentId, bool isFileExistOnServer,
                               qint64 uploadedPartSize);

    static AttachmentFileInfoResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 attachmentId() const { return m_attachmentId; }
    bool isFileExistOnServer() const { return m_isFileExistOnServer; }
    qint64 uploadedPartSize() const { return m_uploadedPartSize; }

private:
    qint64 m_attachmentId = 0;
    bool m_isFileExistOnServer = false;
    qint64 m_uploadedPartSize = 0;
};

} // namespace client_server_protocol
