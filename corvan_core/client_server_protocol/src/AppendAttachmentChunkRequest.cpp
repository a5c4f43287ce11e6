/*
 * Moves one piece of an attachment's file through a message's argument list: request id,
 * attachment id, offset and bytes, in the order that toArgs() and fromArgs() share. The debug text
 * describes the piece without its content.
 */
#include "client_server_protocol/AppendAttachmentChunkRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

AppendAttachmentChunkRequest::AppendAttachmentChunkRequest(qint32 requestId, qint64 attachmentId, qint64 chunkOffset,
                                                           const QByteArray &chunkData)
    : Request(NetworkMessageType::AppendAttachmentChunkRequest, requestId)
    , m_attachmentId(attachmentId)
    , m_chunkOffset(chunkOffset)
    , m_chunkData(chunkData)
{
}

AppendAttachmentChunkRequest AppendAttachmentChunkRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto attachmentId = in.read<qint64>();
    const auto chunkOffset = in.read<qint64>();
    const auto chunkData = in.read<QByteArray>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The values read so far are dropped: the result has attachment id 0, offset 0 and no
        // bytes.
        return AppendAttachmentChunkRequest();
    }
    // An offset that does not fit the file is no decoding error here; AppendAttachmentChunkError
    // has WrongChunkOffsetError for that case.
    return AppendAttachmentChunkRequest(requestId, attachmentId, chunkOffset, chunkData);
}

ArgList AppendAttachmentChunkRequest::toArgs() const
{
    return messageArgs(requestId(), m_attachmentId, m_chunkOffset, m_chunkData);
}

QString AppendAttachmentChunkRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    builder.add(QStringLiteral("m_chunkOffset"), QString::number(m_chunkOffset));
    // Only the size goes into the text, so its length does not grow with the chunk.
    builder.add(QStringLiteral("m_chunkData.size()"), QString::number(m_chunkData.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(AppendAttachmentChunkRequest);
