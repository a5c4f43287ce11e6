/*
 * Turns the request for a piece of an attachment's file into an argument list and back. fromArgs
 * reads the values in the order toArgs writes them, and a list that cannot be read yields a
 * default-built request after a critical log line. The two are not exact mirrors: decoding accepts
 * a list without a length, while encoding writes all four values.
 */
#include "client_server_protocol/AttachmentChunkRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

AttachmentChunkRequest::AttachmentChunkRequest(qint32 requestId, qint64 attachmentId, qint64 dataChunkOffset,
                                               qint32 dataChunkLength)
    : Request(NetworkMessageType::AttachmentChunkRequest, requestId)
    , m_attachmentId(attachmentId)
    , m_dataChunkOffset(dataChunkOffset)
    , m_dataChunkLength(dataChunkLength)
{
}

AttachmentChunkRequest AttachmentChunkRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto attachmentId = in.read<qint64>();
    const auto dataChunkOffset = in.read<qint64>();
    // A list of three, such as (7, 42, 0), gets 1024000 here and is written back by toArgs as (7,
    // 42, 0, 1024000). A length that was sent is taken as it is, 0 or negative included.
    const auto dataChunkLength = args.size() > 3 ? in.read<qint32>() : DefaultDataChunkLength;
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return AttachmentChunkRequest();
    }
    return AttachmentChunkRequest(requestId, attachmentId, dataChunkOffset, dataChunkLength);
}

ArgList AttachmentChunkRequest::toArgs() const
{
    return messageArgs(requestId(), m_attachmentId, m_dataChunkOffset, m_dataChunkLength);
}

QString AttachmentChunkRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    builder.add(QStringLiteral("m_dataChunkOffset"), QString::number(m_dataChunkOffset));
    builder.add(QStringLiteral("m_dataChunkLength"), QString::number(m_dataChunkLength));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(AttachmentChunkRequest);
