/*
 * Carries a whole attachment record as one byte-array argument, packed and unpacked by
 * AttachmentSerializer. Decoding thus has two stages, the argument list and then the bytes inside
 * it, and a failure in either gives the default-built event.
 */
#include "client_server_protocol/AttachmentCreatedEvent.h"

#include "AttachmentSerializer.h"
#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

AttachmentCreatedEvent::AttachmentCreatedEvent(const Attachment &attachment)
    : NetworkMessage(NetworkMessageType::AttachmentCreatedEvent, false)
    , m_attachment(attachment)
{
}

AttachmentCreatedEvent AttachmentCreatedEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto attachmentBytes = in.read<QByteArray>();
    Attachment attachment;
    // The order matters: the serializer is skipped when the argument could not be read. If it
    // fails, the local attachment is dropped, so nothing half-filled reaches the caller.
    if (in.hasError() || !AttachmentSerializer::fromByteArray(attachmentBytes, &attachment)) {
        qCritical() << "Wrong args:" << args.toString();
        return AttachmentCreatedEvent();
    }
    return AttachmentCreatedEvent(attachment);
}

ArgList AttachmentCreatedEvent::toArgs() const
{
    return messageArgs(AttachmentSerializer::toByteArray(m_attachment));
}

QString AttachmentCreatedEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_attachment.toString()"), m_attachment.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(AttachmentCreatedEvent);
