#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "Attachment.h"

namespace client_server_protocol {

// Tells the members of a room of a changed attachment record, as it is now.
class AttachmentUpdatedEvent : public NetworkMessage
{
public:
    AttachmentUpdatedEvent() : NetworkMessage(NetworkMessageType::AttachmentUpdatedEvent, true) {}
    explicit AttachmentUpdatedEvent(const Attachment &attachment);

    static AttachmentUpdatedEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const Attachment &attachment() const { return m_attachment; }

private:
    Attachment m_attachment;
};

} // namespace client_server_protocol
