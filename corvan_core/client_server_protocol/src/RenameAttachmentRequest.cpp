/*
 * Encodes and decodes a request to rename an attachment, made of a request id, an attachment id
 * and the new file name. It also registers the matching response, whose behaviour comes from the
 * ErrorOnlyResponse template.
 */
#include "client_server_protocol/RenameAttachmentRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// Private, so fromArgs is the one way to get a filled request; the public default constructor
// leaves the id at 0 and the name empty.
RenameAttachmentRequest::RenameAttachmentRequest(qint32 requestId, qint64 attachmentId,
                                                 const QString &attachmentFileName)
    : Request(NetworkMessageType::RenameAttachmentRequest, requestId)
    , m_attachmentId(attachmentId)
    , m_attachmentFileName(attachmentFileName)
{
}

RenameAttachmentRequest RenameAttachmentRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto attachmentId = in.read<qint64>();
    const auto attachmentFileName = in.read<QString>();
    // All three arguments are required: if the name alone can't be read, the request id is dropped
    // too and the default request is returned.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return RenameAttachmentRequest();
    }
    return RenameAttachmentRequest(requestId, attachmentId, attachmentFileName);
}

ArgList RenameAttachmentRequest::toArgs() const
{
    return messageArgs(requestId(), m_attachmentId, m_attachmentFileName);
}

QString RenameAttachmentRequest::toString() const
{
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    builder.add(QStringLiteral("m_attachmentFileName"), m_attachmentFileName);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(RenameAttachmentRequest);
// Registered here beside its request, since both classes are declared in the one header.
CORVAN_MESSAGE_CLASS(RenameAttachmentResponse);
