#pragma once

#include "client_server_protocol/NetworkMessage.h"

namespace client_server_protocol {

// Tells the members of a room that an attachment was deleted.
class AttachmentDeletedEvent : public NetworkMessage
{
public:
    AttachmentDeletedEvent() : NetworkMessage(NetworkMessageType::AttachmentDeletedEvent, true) {}
    explicit AttachmentDeletedEvent(qint64 attachmentId);

    static AttachmentDeletedEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 attachmentId() const { return m_attachmentId; }

private:
    qint64 m_attachmentId = 0;
};

} // namespace client_server_protocol
