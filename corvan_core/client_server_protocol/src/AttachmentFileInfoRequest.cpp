/*
 * Encodes and decodes the query for an upload's state as two arguments, the request id and then
 * the attachment id.
 */
#include "client_server_protocol/AttachmentFileInfoRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

AttachmentFileInfoRequest::AttachmentFileInfoRequest(qint32 requestId, qint64 attachmentId)
    : Request(NetworkMessageType::AttachmentFileInfoRequest, requestId)
    , m_attachmentId(attachmentId)
{
}

AttachmentFileInfoRequest AttachmentFileInfoRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    // Each value is read in a statement of its own because the reads must follow the order of the
    // list; written as arguments of one constructor call, C++ would not fix which runs first.
    const auto requestId = in.read<qint32>();
    const auto attachmentId = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return AttachmentFileInfoRequest();
    }
    return AttachmentFileInfoRequest(requestId, attachmentId);
}

ArgList AttachmentFileInfoRequest::toArgs() const
{
    return messageArgs(requestId(), m_attachmentId);
}

QString AttachmentFileInfoRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(AttachmentFileInfoRequest);
