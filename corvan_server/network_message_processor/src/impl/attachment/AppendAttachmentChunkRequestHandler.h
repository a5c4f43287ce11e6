#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/AppendAttachmentChunkRequest.h"
#include "client_server_protocol/AppendAttachmentChunkResponse.h"

namespace network_message_processor_impl {

// Hands an uploaded chunk to the attachment file storage and answers with
// the storage's outcome of that chunk; a failed chunk ends the upload. The
// outcome router delivers the outcome, so the handler answers exactly once
// whether the chunk was written, refused or dropped, and also when its
// connection has gone meanwhile.
class AppendAttachmentChunkRequestHandler
    : public RequestHandlerOf<client_server_protocol::AppendAttachmentChunkRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;

    // The storage's outcome of this handler's chunk.
    void onChunkDone(const client_server_protocol::AppendAttachmentChunkResponse &response);
    // The storage went away with the chunk still queued.
    void onStorageGone();
};

} // namespace network_message_processor_impl
