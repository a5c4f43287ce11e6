/*
 * Packs a thumbnail request into an argument list, unpacks it and describes it as debug text. The
 * image travels as plain bytes after the request id and attachment id, and nothing here looks at
 * its format or size. When unpacking fails, the caller gets a default-built request and the cause
 * shows up only in the log.
 */
#include "client_server_protocol/SetAttachmentThumbnailRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetAttachmentThumbnailRequest::SetAttachmentThumbnailRequest(qint32 requestId, qint64 attachmentId,
                                                             const QByteArray &thumbnailImageData)
    : Request(NetworkMessageType::SetAttachmentThumbnailRequest, requestId)
    , m_attachmentId(attachmentId)
    , m_thumbnailImageData(thumbnailImageData)
{
}

SetAttachmentThumbnailRequest SetAttachmentThumbnailRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto attachmentId = in.read<qint64>();
    const auto thumbnailImageData = in.read<QByteArray>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The values read so far are dropped: this request has attachment id 0 and no image bytes.
        return SetAttachmentThumbnailRequest();
    }
    return SetAttachmentThumbnailRequest(requestId, attachmentId, thumbnailImageData);
}

ArgList SetAttachmentThumbnailRequest::toArgs() const
{
    return messageArgs(requestId(), m_attachmentId, m_thumbnailImageData);
}

QString SetAttachmentThumbnailRequest::toString() const
{
    // Labelled "isNull()", the flag is never dropped: a null request prints
    // its fields too.
    ToStringBuilder builder(type().name());
    builder.addBool(QStringLiteral("isNull()"), isNull());
    builder.add(QStringLiteral("requestId()"), QString::number(requestId()));
    builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    // Only the byte count is printed, so a 20000-byte image adds "20000" to the text and not its
    // content.
    builder.add(QStringLiteral("m_thumbnailImageData.length()"), QString::number(m_thumbnailImageData.length()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetAttachmentThumbnailRequest);
CORVAN_MESSAGE_CLASS(SetAttachmentThumbnailResponse);
