/*
 * Encodes and decodes the answer that carries a thumbnail's image bytes. They pass through as an
 * opaque byte array: nothing here decodes the image or checks its format. The reads in fromArgs
 * and the values in toArgs must keep the same order, so a new argument has to be added to both.
 */
#include "client_server_protocol/AttachmentThumbnailResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

AttachmentThumbnailResponse::AttachmentThumbnailResponse(qint32 requestId, const ResponseError &error,
                                                         qint64 attachmentId, const QByteArray &thumbnailImageData)
    : Response(NetworkMessageType::AttachmentThumbnailResponse, requestId, error)
    , m_attachmentId(attachmentId)
    , m_thumbnailImageData(thumbnailImageData)
{
}

AttachmentThumbnailResponse AttachmentThumbnailResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    // An error sent by the other side is ordinary content and is kept in the result; it does not
    // make in.hasError() true, which concerns the decoding alone.
    const auto error = in.read<ResponseError>();
    const auto attachmentId = in.read<qint64>();
    const auto thumbnailImageData = in.read<QByteArray>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return AttachmentThumbnailResponse();
    }
    return AttachmentThumbnailResponse(requestId, error, attachmentId, thumbnailImageData);
}

ArgList AttachmentThumbnailResponse::toArgs() const
{
    return messageArgs(requestId(), error(), m_attachmentId, m_thumbnailImageData);
}

QString AttachmentThumbnailResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    builder.add(QStringLiteral("m_thumbnailImageData.length()"), QString::number(m_thumbnailImageData.length()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(AttachmentThumbnailResponse);
