#pragma once

#include "client_server_protocol/RoomSyncFamily.h"

namespace client_server_protocol {

// Each message of a room in the requested id range with its last-modified
// time.
class TextMessageIdToLastModifiedResponse final
    : public RoomSyncIdToLastModifiedResponse<TextMessageIdToLastModifiedResponse, TextMessageSyncKind>
{
public:
    using RoomSyncIdToLastModifiedResponse::RoomSyncIdToLastModifiedResponse;

    const EntityIdRange &requestedTextMessageIdRange() const { return requestedIdRange(); }
    const EntityIdToLastModifiedMap &textMessageIdToLastModifiedMap() const { return idToLastModifiedMap(); }
};

} // namespace client_server_protocol
