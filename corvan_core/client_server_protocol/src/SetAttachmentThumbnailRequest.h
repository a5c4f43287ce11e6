#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

#include <QByteArray>

namespace client_server_protocol {

// Stores an image as an attachment's thumbnail.
class SetAttachmentThumbnailRequest : public Request
{
public:
    SetAttachmentThumbnailRequest() : Request(NetworkMessageType::SetAttachmentThumbnailRequest) {}

    static SetAttachmentThumbnailRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 attachmentId() const { return m_attachmentId; }
    const QByteArray &thumbnailImageData() const { return m_thumbnailImageData; }

private:
    // Clients build this request; the server only decodes it.
    SetAttachmentThumbnailRequest(qint32 requestId, qint64 attachmentId, const QByteArray &thumbnailImageData);

    qint64 m_attachmentId = 0;
    QByteArray m_thumbnailImageData;
};

// The outcome of storing a thumbnail; also the error reply to a refused
// SetAttachmentThumbnailRequest.
class SetAttachmentThumbnailResponse final
    : public ErrorOnlyResponse<SetAttachmentThumbnailResponse, NetworkMessageType::SetAttachmentThumbnailResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
