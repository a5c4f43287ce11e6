#pragma once

#include "client_server_protocol/RoomSyncFamily.h"

namespace client_server_protocol {

// The attachment checksum of each room of the requester.
class AttachmentSummaryChecksumsResponse final
    : public RoomSyncChecksumsResponse<AttachmentSummaryChecksumsResponse, AttachmentSyncKind>
{
public:
    using RoomSyncChecksumsResponse::RoomSyncChecksumsResponse;
};

} // namespace client_server_protocol
