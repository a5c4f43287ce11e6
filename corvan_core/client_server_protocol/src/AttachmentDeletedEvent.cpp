/*
 * Encodes and decodes an event whose single argument is the id of the deleted attachment; no
 * record goes with it.
 */
#include "client_server_protocol/AttachmentDeletedEvent.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// Passes false to the base where the default constructor passes true. That flag sets a decoded
// event apart from the one fromArgs returns on failure, whose id is 0.
AttachmentDeletedEvent::AttachmentDeletedEvent(qint64 attachmentId)
    : NetworkMessage(NetworkMessageType::AttachmentDeletedEvent, false)
    , m_attachmentId(attachmentId)
{
}

AttachmentDeletedEvent AttachmentDeletedEvent::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto attachmentId = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return AttachmentDeletedEvent();
    }
    return AttachmentDeletedEvent(attachmentId);
}

ArgList AttachmentDeletedEvent::toArgs() const
{
    return messageArgs(m_attachmentId);
}

QString AttachmentDeletedEvent::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(AttachmentDeletedEvent);
