/*
 * Declares the answer to a thumbnail request, which holds the outcome and the image bytes side by
 * side.
 */
#pragma once

#include "client_server_protocol/Response.h"

#include <QByteArray>

namespace client_server_protocol {

// An attachment's thumbnail image; empty, with an error, when there is
// none to read.
class AttachmentThumbnailResponse : public Response
{
public:
    AttachmentThumbnailResponse() : Response(NetworkMessageType::AttachmentThumbnailResponse) {}
    AttachmentThumbnailResponse(qint32 requestId, const ResponseError &error, qint64 attachmentId,
                                const QByteArray &thumbnailImageData);

    static AttachmentThumbnailResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 attachmentId() const { return m_attachmentId; }
    // Refers to the member, so it is valid as long as the response lives. To keep the image
    // longer, copy the QByteArray, which shares the bytes instead of duplicating them.
    const QByteArray &thumbnailImageData() const { return m_thumbnailImageData; }

private:
    qint64 m_attachmentId = 0;
    QByteArray m_thumbnailImageData;
};

} // namespace client_server_protocol
