#pragma once

#include "UserToRoomRelationProperties.h"

#include "client_server_protocol/ResponseError.h"

#include <functional>

class Engine;

namespace network_message_processor_impl {

// Rewrites one membership's properties through the engine. A change that
// leaves them as they are writes nothing: the engine would announce it, and
// every user sharing a room with the member would be told to sync again. A
// missing membership is the error, named by its pair, and nothing is written
// then.
class UserToRoomRelationUpdate
{
public:
    using Change = std::function<UserToRoomRelationProperties(const UserToRoomRelationProperties &)>;

    UserToRoomRelationUpdate() = delete;

    static client_server_protocol::ResponseError apply(Engine *engine, qint64 userId, qint64 roomId,
                                                       const Change &change);
};

} // namespace network_message_processor_impl
