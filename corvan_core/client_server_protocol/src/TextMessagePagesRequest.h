#pragma once

#include "client_server_protocol/RoomSyncFamily.h"

namespace client_server_protocol {

// A room's message list cut into checksummed pages, with which a client
// finds the parts of its copy that changed.
class TextMessagePagesRequest final : public RoomSyncPagesRequest<TextMessagePagesRequest, TextMessageSyncKind>
{
public:
    using RoomSyncPagesRequest::RoomSyncPagesRequest;

    qint32 textMessagesPerPage() const { return perPage(); }
};

} // namespace client_server_protocol
