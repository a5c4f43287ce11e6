#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "Attachment.h"

namespace client_server_protocol {

// Tells the members of a room of a new attachment record.
class AttachmentCreatedEvent : public NetworkMessage
{
public:
    AttachmentCreatedEvent() : NetworkMessage(NetworkMessageType::AttachmentCreatedEvent, true) {}
    explicit AttachmentCreatedEvent(const Attachment &attachment);

    static AttachmentCreatedEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const Attachment &attachment() const { return m_attachment; }

private:
    Attachment m_attachment;
};

} // namespace client_server_protocol
