#pragma once

#include "client_server_protocol/RoomSyncFamily.h"

namespace client_server_protocol {

// A room's attachment list as checksummed pages.
class AttachmentPagesResponse final : public RoomSyncPagesResponse<AttachmentPagesResponse, AttachmentSyncKind>
{
public:
    using RoomSyncPagesResponse::RoomSyncPagesResponse;

    const EntityPageList &attachmentPages() const { return pages(); }
};

} // namespace client_server_protocol
