#pragma once

#include "client_server_protocol/RoomSyncFamily.h"

namespace client_server_protocol {

// A room's attachment list cut into checksummed pages, with which a
// client finds the parts of its copy that changed.
class AttachmentPagesRequest final : public RoomSyncPagesRequest<AttachmentPagesRequest, AttachmentSyncKind>
{
public:
    using RoomSyncPagesRequest::RoomSyncPagesRequest;

    qint32 attachmentsPerPage() const { return perPage(); }
};

} // namespace client_server_protocol
