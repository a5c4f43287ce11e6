#pragma once

#include "client_server_protocol/RoomSyncFamily.h"

namespace client_server_protocol {

// The last-modified time of each attachment of a room in a range of ids.
class AttachmentIdToLastModifiedRequest final
    : public RoomSyncIdToLastModifiedRequest<AttachmentIdToLastModifiedRequest, AttachmentSyncKind>
{
public:
    using RoomSyncIdToLastModifiedRequest::RoomSyncIdToLastModifiedRequest;

    const EntityIdRange &attachmentIdRange() const { return idRange(); }
};

} // namespace client_server_protocol
