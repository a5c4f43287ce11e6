#pragma once

#include "client_server_protocol/RoomSyncFamily.h"

namespace client_server_protocol {

// A room's message list as checksummed pages.
class TextMessagePagesResponse final : public RoomSyncPagesResponse<TextMessagePagesResponse, TextMessageSyncKind>
{
public:
    using RoomSyncPagesResponse::RoomSyncPagesResponse;

    const EntityPageList &textMessagePages() const { return pages(); }
};

} // namespace client_server_protocol
