/*
 * Encodes and decodes the answer that carries a piece of an attachment's file. The error travels
 * as the second argument, so a read that failed still arrives as a well-formed message under its
 * own request id. A list that cannot be decoded is another matter: it gives a default-built
 * response, without the request id that came in.
 */
#include "client_server_protocol/AttachmentChunkResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

AttachmentChunkResponse::AttachmentChunkResponse(qint32 requestId, const ResponseError &error, qint64 attachmentId,
                                                 qint64 offset, const QByteArray &data)
    : Response(NetworkMessageType::AttachmentChunkResponse, requestId, error)
    , m_attachmentId(attachmentId)
    , m_offset(offset)
    , m_data(data)
{
}

AttachmentChunkResponse AttachmentChunkResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto error = in.read<ResponseError>();
    const auto attachmentId = in.read<qint64>();
    const auto offset = in.read<qint64>();
    const auto data = in.read<QByteArray>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return AttachmentChunkResponse();
    }
    return AttachmentChunkResponse(requestId, error, attachmentId, offset, data);
}

ArgList AttachmentChunkResponse::toArgs() const
{
    return messageArgs(requestId(), error(), m_attachmentId, m_offset, m_data);
}

QString AttachmentChunkResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    builder.add(QStringLiteral("m_offset"), QString::number(m_offset));
    // The size stands in for the bytes, which can be a whole chunk of binary data and would swamp
    // a log line.
    builder.add(QStringLiteral("m_data.size()"), QString::number(m_data.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(AttachmentChunkResponse);
