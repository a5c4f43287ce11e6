#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/ErrorOnlyResponse.h"

namespace client_server_protocol {

// The SHA-1 of the whole file as the client computed it; the server
// verifies the uploaded file against it.
class SetAttachmentFileChecksumRequest : public Request
{
public:
    SetAttachmentFileChecksumRequest() : Request(NetworkMessageType::SetAttachmentFileChecksumRequest) {}

    static SetAttachmentFileChecksumRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 attachmentId() const { return m_attachmentId; }
    const QByteArray &attachmentFileChecksum() const { return m_attachmentFileChecksum; }

private:
    // Clients build this request; the server only decodes it.
    SetAttachmentFileChecksumRequest(qint32 requestId, qint64 attachmentId, const QByteArray &attachmentFileChecksum);

    qint64 m_attachmentId = 0;
    QByteArray m_attachmentFileChecksum;
};

// The outcome of recording a checksum; also the error reply to a refused
// SetAttachmentFileChecksumRequest.
class SetAttachmentFileChecksumResponse final
    : public ErrorOnlyResponse<SetAttachmentFileChecksumResponse, NetworkMessageType::SetAttachmentFileChecksumResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
