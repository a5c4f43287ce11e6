/*
 * Reports how the append of one chunk ended, as four arguments: request id, an empty error field,
 * attachment id and the outcome as one byte. fromArgs() passes over the error field and maps the
 * byte through AppendAttachmentChunkError::fromInt().
 */
#include "client_server_protocol/AppendAttachmentChunkResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

AppendAttachmentChunkResponse::AppendAttachmentChunkResponse(qint32 requestId, qint64 attachmentId,
                                                             AppendAttachmentChunkError chunkError)
    : Response(NetworkMessageType::AppendAttachmentChunkResponse, requestId, ResponseError())
    , m_attachmentId(attachmentId)
    , m_chunkError(chunkError)
{
}

AppendAttachmentChunkResponse AppendAttachmentChunkResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    // The value is dropped, but the read must stay: it moves the reader past the second argument
    // to the attachment id.
    in.read<QByteArray>();
    const auto attachmentId = in.read<qint64>();
    // The byte is read as signed: -56 becomes 200 through the quint8 cast below, which fromInt()
    // turns into UnknownError.
    const auto chunkError = in.readOptional<qint8>(AppendAttachmentChunkError::NoError);
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return AppendAttachmentChunkResponse();
    }
    // The byte is unsigned on both ends.
    return AppendAttachmentChunkResponse(requestId, attachmentId, AppendAttachmentChunkError::fromInt(quint8(chunkError)));
}

ArgList AppendAttachmentChunkResponse::toArgs() const
{
    // Where other responses carry their error: always empty, which reads as
    // NoError.
    return messageArgs(requestId(), QByteArray(), m_attachmentId, qint8(m_chunkError.value()));
}

QString AppendAttachmentChunkResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    // The label says m_error, yet the name shown is that of the chunk error.
    builder.add(QStringLiteral("m_error.name()"), m_chunkError.name());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(AppendAttachmentChunkResponse);
