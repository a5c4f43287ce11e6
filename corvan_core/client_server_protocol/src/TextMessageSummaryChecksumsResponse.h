#pragma once

#include "client_server_protocol/RoomSyncFamily.h"

namespace client_server_protocol {

// The message checksum of each room of the requester.
class TextMessageSummaryChecksumsResponse final
    : public RoomSyncChecksumsResponse<TextMessageSummaryChecksumsResponse, TextMessageSyncKind>
{
public:
    using RoomSyncChecksumsResponse::RoomSyncChecksumsResponse;
};

} // namespace client_server_protocol
