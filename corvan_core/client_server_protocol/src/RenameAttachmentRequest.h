#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/ErrorOnlyResponse.h"

namespace client_server_protocol {

// Gives an attachment a new file name.
class RenameAttachmentRequest : public Request
{
public:
    RenameAttachmentRequest() : Request(NetworkMessageType::RenameAttachmentRequest) {}

    static RenameAttachmentRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 attachmentId() const { return m_attachmentId; }
    const QString &attachmentFileName() const { return m_attachmentFileName; }

private:
    // Clients build this request; the server only decodes it.
    RenameAttachmentRequest(qint32 requestId, qint64 attachmentId, const QString &attachmentFileName);

    qint64 m_attachmentId = 0;
    QString m_attachmentFileName;
};

// The outcome of a rename; also the error reply to a refused RenameAttachmentRequest.
class RenameAttachmentResponse final
    : public ErrorOnlyResponse<RenameAttachmentResponse, NetworkMessageType::RenameAttachmentResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
