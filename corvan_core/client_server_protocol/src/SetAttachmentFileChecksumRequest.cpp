/*
 * Turns a checksum request into an argument list and back, and prints it as debug text. toArgs()
 * and fromArgs() agree by position alone: request id, attachment id, checksum bytes. A list that
 * can't be read in that shape is logged and gives a default-built request, so the caller has to
 * look at the result before using it.
 */
#include "client_server_protocol/SetAttachmentFileChecksumRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetAttachmentFileChecksumRequest::SetAttachmentFileChecksumRequest(qint32 requestId, qint64 attachmentId,
                                                                   const QByteArray &attachmentFileChecksum)
    : Request(NetworkMessageType::SetAttachmentFileChecksumRequest, requestId)
    , m_attachmentId(attachmentId)
    , m_attachmentFileChecksum(attachmentFileChecksum)
{
}

SetAttachmentFileChecksumRequest SetAttachmentFileChecksumRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto attachmentId = in.read<qint64>();
    const auto attachmentFileChecksum = in.read<QByteArray>();
    // One check after the last read covers all three, so none of the values is used before it.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetAttachmentFileChecksumRequest();
    }
    return SetAttachmentFileChecksumRequest(requestId, attachmentId, attachmentFileChecksum);
}

ArgList SetAttachmentFileChecksumRequest::toArgs() const
{
    // Must keep the order and types of the reads in fromArgs().
    return messageArgs(requestId(), m_attachmentId, m_attachmentFileChecksum);
}

QString SetAttachmentFileChecksumRequest::toString() const
{
    // Labelled "isNull()", the flag is never dropped: a null request prints
    // its fields too.
    ToStringBuilder builder(type().name());
    builder.addBool(QStringLiteral("isNull()"), isNull());
    builder.add(QStringLiteral("requestId()"), QString::number(requestId()));
    builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    // The checksum is raw bytes, not text, so it's printed as hex.
    builder.addHex(QStringLiteral("m_attachmentFileChecksum"), m_attachmentFileChecksum);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetAttachmentFileChecksumRequest);
CORVAN_MESSAGE_CLASS(SetAttachmentFileChecksumResponse);
