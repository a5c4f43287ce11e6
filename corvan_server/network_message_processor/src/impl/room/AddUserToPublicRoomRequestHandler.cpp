#include "AddUserToPublicRoomRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "UserToRoomRelationEngine.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

// The rule has refused a user who is a member already; should one slip
// through, the engine refuses and logs the second membership.
Response *AddUserToPublicRoomRequestHandler::handle()
{
    server()->engine()->userToRoomRelationEngine()->createUserToRoomRelation(
        UserToRoomRelation(m_request.userId(), m_request.roomId(), UserToRoomRelationProperties()));
    return new AddUserToPublicRoomResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
