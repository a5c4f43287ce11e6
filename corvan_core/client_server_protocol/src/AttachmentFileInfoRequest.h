#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Whether the server holds an attachment's file, and how much of it: where
// an upload resumes.
class AttachmentFileInfoRequest : public Request
{
public:
    AttachmentFileInfoRequest() : Request(NetworkMessageType::AttachmentFileInfoRequest) {}

    static AttachmentFileInfoRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 attachmentId() const { return m_attachmentId; }

private:
    // Clients build this request; the server only decodes it.
    AttachmentFileInfoRequest(qint32 requestId, qint64 attachmentId);

    qint64 m_attachmentId = 0;
};

} // namespace client_server_protocol
