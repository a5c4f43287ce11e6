/*
 * Encodes and decodes the attachment records that answer a request by ids. The whole set is one
 * byte array made by AttachmentSerializer, so it is accepted or refused as a unit.
 */
#include "client_server_protocol/AttachmentsResponse.h"

#include "AttachmentSerializer.h"
#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

AttachmentsResponse::AttachmentsResponse(qint32 requestId, const AttachmentSet &attachments)
    : Response(NetworkMessageType::AttachmentsResponse, requestId, ResponseError())
    , m_attachments(attachments)
{
}

AttachmentsResponse AttachmentsResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto attachmentBytes = in.read<QByteArray>();
    AttachmentSet attachments;
    // Bytes that the serializer refuses give a default-built response, not one with the records
    // read so far; the critical log line is what tells this from an answer that found nothing.
    if (in.hasError() || !AttachmentSerializer::fromByteArray(attachmentBytes, &attachments)) {
        qCritical() << "Wrong args:" << args.toString();
        return AttachmentsResponse();
    }
    return AttachmentsResponse(requestId, attachments);
}

ArgList AttachmentsResponse::toArgs() const
{
    return messageArgs(requestId(), AttachmentSerializer::toByteArray(m_attachments));
}

QString AttachmentsResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_attachments.size()"), QString::number(m_attachments.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(AttachmentsResponse);
