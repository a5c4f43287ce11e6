#pragma once

#include "Attachment.h"
#include "RequestHandlerOf.h"

#include "client_server_protocol/SetAttachmentThumbnailRequest.h"

namespace network_message_processor_impl {

// Stores an attachment's thumbnail as sent and marks the attachment as
// having one. The file is written and flushed on the thread pool.
class SetAttachmentThumbnailRequestHandler : public RequestHandlerOf<client_server_protocol::SetAttachmentThumbnailRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;

private:
    void thumbnailWritten(client_server_protocol::Response *response);
    // A null one when the attachment is gone, once the refusal is logged
    // and answered.
    Attachment foundAttachment();
};

} // namespace network_message_processor_impl
