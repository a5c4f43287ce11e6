#pragma once

#include "RequestHandlerOf.h"
#include "UserToRoomRelationUpdate.h"

#include "CorvanServer.h"

namespace network_message_processor_impl {

// The marks a member sets on a room for himself alone.
enum class OwnRoomFlag { Archived, Pinned, NotificationsMuted };

// The properties with the flag set to the value. Archiving and pinning
// exclude each other: setting either, to either value, clears the other.
UserToRoomRelationProperties withOwnRoomFlag(const UserToRoomRelationProperties &properties, OwnRoomFlag flag,
                                             bool value);

// The shape of the handlers that set one of the requester's own marks of a
// room: his membership is rewritten, written even when nothing changes; a
// requester who is no member gets the membership error. A subclass names
// its request, response, the request's value and the flag.
template<typename Request, typename Response, bool (Request::*requestedValue)() const, OwnRoomFlag flag>
class OwnRoomFlagRequestHandler : public RequestHandlerOf<Request>
{
public:
    using RequestHandlerOf<Request>::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override
    {
        const bool value = (this->m_request.*requestedValue)();
        return new Response(this->m_request.requestId(),
                            UserToRoomRelationUpdate::apply(this->server()->engine(), this->userId(),
                                                            this->m_request.roomId(),
                                                            [value](const UserToRoomRelationProperties &properties) {
                                                                return withOwnRoomFlag(properties, flag, value);
                                                            }));
    }
};

} // namespace network_message_processor_impl
