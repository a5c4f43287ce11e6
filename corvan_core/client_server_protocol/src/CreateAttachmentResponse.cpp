/*
 * Wraps an attachment record for the wire: the record becomes one byte array in the argument list,
 * after the request id and the error. Decoding therefore has two stages, the list first and the
 * record within it, and a failure in either gives the default response.
 */
#include "client_server_protocol/CreateAttachmentResponse.h"

#include "AttachmentSerializer.h"
#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

CreateAttachmentResponse::CreateAttachmentResponse(qint32 requestId, const ResponseError &error,
                                                   const Attachment &attachment)
    : Response(NetworkMessageType::CreateAttachmentResponse, requestId, error)
    , m_attachment(attachment)
{
}

CreateAttachmentResponse CreateAttachmentResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto error = in.read<ResponseError>();
    const auto attachmentBytes = in.read<QByteArray>();
    Attachment attachment;
    // The || parses the bytes only once the reads have succeeded.
    if (in.hasError() || !AttachmentSerializer::fromByteArray(attachmentBytes, &attachment)) {
        qCritical() << "Wrong args:" << args.toString();
        return CreateAttachmentResponse();
    }
    return CreateAttachmentResponse(requestId, error, attachment);
}

ArgList CreateAttachmentResponse::toArgs() const
{
    // The record is written even when it is null, since fromArgs() expects all three items.
    return messageArgs(requestId(), error(), AttachmentSerializer::toByteArray(m_attachment));
}

QString CreateAttachmentResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_attachment.toString()"), m_attachment.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(CreateAttachmentResponse);
