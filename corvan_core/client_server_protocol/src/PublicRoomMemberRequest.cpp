// Registers the requests that add a user to a public room or remove him,
// whose shape is PublicRoomMemberRequest.h, and their answers.
#include "client_server_protocol/AddUserToPublicRoomRequest.h"
#include "client_server_protocol/RemoveUserFromPublicRoomRequest.h"

#include "MessageCodec.h"

CORVAN_MESSAGE_CLASS(AddUserToPublicRoomRequest);
CORVAN_MESSAGE_CLASS(AddUserToPublicRoomResponse);
CORVAN_MESSAGE_CLASS(RemoveUserFromPublicRoomRequest);
CORVAN_MESSAGE_CLASS(RemoveUserFromPublicRoomResponse);
