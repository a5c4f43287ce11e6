/*
 * Encodes and decodes the request for a thumbnail, which names the attachment by its id and asks
 * for no size or format.
 */
#include "client_server_protocol/AttachmentThumbnailRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

AttachmentThumbnailRequest::AttachmentThumbnailRequest(qint32 requestId, qint64 attachmentId)
    : Request(NetworkMessageType::AttachmentThumbnailRequest, requestId)
    , m_attachmentId(attachmentId)
{
}

AttachmentThumbnailRequest AttachmentThumbnailRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto attachmentId = in.read<qint64>();
    // Asked once, after both reads, so a fault in either is caught here. The two values must not
    // be used before this check; on failure they are dropped and the returned request has
    // attachment id 0.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return AttachmentThumbnailRequest();
    }
    return AttachmentThumbnailRequest(requestId, attachmentId);
}

ArgList AttachmentThumbnailRequest::toArgs() const
{
    return messageArgs(requestId(), m_attachmentId);
}

QString AttachmentThumbnailRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(AttachmentThumbnailRequest);
