#pragma once

#include "client_server_protocol/AttachmentProgressMessage.h"

namespace client_server_protocol {

// How many bytes of an attachment's file the server holds, or, while it
// verifies the finished file, has hashed.
class AttachmentUploadProgressEvent final
    : public AttachmentProgressMessage<AttachmentUploadProgressEvent, NetworkMessageType::AttachmentUploadProgressEvent>
{
public:
    AttachmentUploadProgressEvent() = default;
    AttachmentUploadProgressEvent(qint64 attachmentId, qint64 numberOfBytesDone)
        : AttachmentProgressMessage(attachmentId, numberOfBytesDone)
    {
    }
};

} // namespace client_server_protocol
