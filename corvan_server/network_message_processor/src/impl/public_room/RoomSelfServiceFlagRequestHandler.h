#pragma once

#include "RequestHandlerOf.h"

#include "CorvanServer.h"

#include "client_server_protocol/ResponseError.h"

class Engine;

namespace network_message_processor_impl {

// The settings of a room that decide who joins and leaves it without a
// moderator.
enum class RoomSelfServiceFlag { AutoAddNewUsers, CanUsersSelfAdd, CanUsersSelfRemove };

// Writes the flag of the room when the value differs from the stored one,
// so an unchanged flag announces nothing. An unknown room is logged and is
// the error.
client_server_protocol::ResponseError setRoomSelfServiceFlag(Engine *engine, qint64 roomId,
                                                             RoomSelfServiceFlag flag, bool value);

// The shape of the handlers that switch one self-service flag of a room. A
// subclass names its request, response, the request's value and the flag.
template<typename Request, typename Response, bool (Request::*requestedValue)() const, RoomSelfServiceFlag flag>
class RoomSelfServiceFlagRequestHandler : public RequestHandlerOf<Request>
{
public:
    using RequestHandlerOf<Request>::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override
    {
        return new Response(this->m_request.requestId(),
                            setRoomSelfServiceFlag(this->server()->engine(), this->m_request.roomId(), flag,
                                                   (this->m_request.*requestedValue)()));
    }
};

} // namespace network_message_processor_impl
