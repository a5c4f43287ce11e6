/*
 * Converts a deletion request between its fields and an argument list, with the request id first
 * and the attachment id second.
 */
#include "client_server_protocol/DeleteAttachmentRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

DeleteAttachmentRequest::DeleteAttachmentRequest(qint32 requestId, qint64 attachmentId)
    : Request(NetworkMessageType::DeleteAttachmentRequest, requestId)
    , m_attachmentId(attachmentId)
{
}

DeleteAttachmentRequest DeleteAttachmentRequest::fromArgs(const ArgList &args)
{
    // The reads must keep the order and integer widths that toArgs() writes.
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto attachmentId = in.read<qint64>();
    // One check covers both reads, and it comes before either value is used.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The caller gets no error code, just a default request whose attachmentId() is 0.
        return DeleteAttachmentRequest();
    }
    return DeleteAttachmentRequest(requestId, attachmentId);
}

ArgList DeleteAttachmentRequest::toArgs() const
{
    return messageArgs(requestId(), m_attachmentId);
}

QString DeleteAttachmentRequest::toString() const
{
    // Naming NetworkMessage explicitly keeps a requestId() item out of the text.
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(DeleteAttachmentRequest);
CORVAN_MESSAGE_CLASS(DeleteAttachmentResponse);
