#pragma once

#include "client_server_protocol/RoomSyncFamily.h"

namespace client_server_protocol {

// The last-modified time of each message of a room in a range of ids.
class TextMessageIdToLastModifiedRequest final
    : public RoomSyncIdToLastModifiedRequest<TextMessageIdToLastModifiedRequest, TextMessageSyncKind>
{
public:
    using RoomSyncIdToLastModifiedRequest::RoomSyncIdToLastModifiedRequest;

    const EntityIdRange &textMessageIdRange() const { return idRange(); }
};

} // namespace client_server_protocol
