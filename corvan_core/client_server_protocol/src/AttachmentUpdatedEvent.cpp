/*
 * Carries the changed attachment as a complete record, packed by AttachmentSerializer into a
 * single byte-array argument. No list of changed fields goes with it, so finding what changed
 * takes a comparison with an earlier copy.
 */
#include "client_server_protocol/AttachmentUpdatedEvent.h"

#include "AttachmentSerializer.h"
#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

AttachmentUpdatedEvent::AttachmentUpdatedEvent(const Attachment &attachment)
    : NetworkMessage(NetworkMessageType::AttachmentUpdatedEvent, false)
    , m_attachment(attachment)
{
}

AttachmentUpdatedEvent AttachmentUpdatedEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto attachmentBytes = in.read<QByteArray>();
    Attachment attachment;
    // Both the argument and the record inside it must decode. The serializer runs only after a
    // good read, and its failure is logged and answered in the same way as a bad list.
    if (in.hasError() || !AttachmentSerializer::fromByteArray(attachmentBytes, &attachment)) {
        qCritical() << "Wrong args:" << args.toString();
        return AttachmentUpdatedEvent();
    }
    return AttachmentUpdatedEvent(attachment);
}

ArgList AttachmentUpdatedEvent::toArgs() const
{
    return messageArgs(AttachmentSerializer::toByteArray(m_attachment));
}

QString AttachmentUpdatedEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_attachment.toString()"), m_attachment.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(AttachmentUpdatedEvent);
