#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/ErrorOnlyResponse.h"

namespace client_server_protocol {

// Deletes an attachment record and its file.
class DeleteAttachmentRequest : public Request
{
public:
    DeleteAttachmentRequest() : Request(NetworkMessageType::DeleteAttachmentRequest) {}
    DeleteAttachmentRequest(qint32 requestId, qint64 attachmentId);

    static DeleteAttachmentRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 attachmentId() const { return m_attachmentId; }

private:
    qint64 m_attachmentId = 0;
};

// The outcome of a deletion; also the error reply to a refused DeleteAttachmentRequest.
class DeleteAttachmentResponse final
    : public ErrorOnlyResponse<DeleteAttachmentResponse, NetworkMessageType::DeleteAttachmentResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
