#pragma once

#include "Attachment.h"
#include "RequestHandlerOf.h"

#include "client_server_protocol/SetAttachmentThumbnailRequest.h"

namespace network_message_processor_impl {

// Stores an attachment's thumbnail as sent and marks the attachment as
// having one. The file is written and flushed on the thread pool. The
// thumbnails of one attachment are written one after the other in the
// order they came, each once the one before has gone: written side by
// side, the one sent first could be stored last and stay.
class SetAttachmentThumbnailRequestHandler : public RequestHandlerOf<client_server_protocol::SetAttachmentThumbnailRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;
    ~SetAttachmentThumbnailRequestHandler() override;

    void startAndDeleteLater() override;

private:
    void writeThumbnail();
    void thumbnailWritten(client_server_protocol::Response *response);
    // A null one when the attachment is gone, once the refusal is logged
    // and answered.
    Attachment foundAttachment();
};

} // namespace network_message_processor_impl
