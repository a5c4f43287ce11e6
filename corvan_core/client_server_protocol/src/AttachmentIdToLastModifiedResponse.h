#pragma once

#include "client_server_protocol/RoomSyncFamily.h"

namespace client_server_protocol {

// Each attachment of a room in the requested id range with its
// last-modified time.
class AttachmentIdToLastModifiedResponse final
    : public RoomSyncIdToLastModifiedResponse<AttachmentIdToLastModifiedResponse, AttachmentSyncKind>
{
public:
    using RoomSyncIdToLastModifiedResponse::RoomSyncIdToLastModifiedResponse;

    const EntityIdRange &requestedAttachmentIdRange() const { return requestedIdRange(); }
    const EntityIdToLastModifiedMap &attachmentIdToLastModifiedMap() const { return idToLastModifiedMap(); }
};

} // namespace client_server_protocol
