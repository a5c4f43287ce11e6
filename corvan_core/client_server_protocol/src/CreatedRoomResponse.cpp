// Registers the answers that name a created room, whose shape is
// CreatedRoomResponse.h.
#include "client_server_protocol/ClonePublicRoomResponse.h"
#include "client_server_protocol/CreatePrivateRoomResponse.h"
#include "client_server_protocol/CreatePublicRoomResponse.h"

#include "MessageCodec.h"

CORVAN_MESSAGE_CLASS(CreatePublicRoomResponse);
CORVAN_MESSAGE_CLASS(CreatePrivateRoomResponse);
CORVAN_MESSAGE_CLASS(ClonePublicRoomResponse);
