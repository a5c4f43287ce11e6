// Registers the requests that set one flag of a room and their answers,
// whose shape is RoomFlagRequest.h.
#include "client_server_protocol/SetAutoAddNewUsersToRoomRequest.h"
#include "client_server_protocol/SetCanUsersSelfAddToRoomRequest.h"
#include "client_server_protocol/SetCanUsersSelfRemoveFromRoomRequest.h"
#include "client_server_protocol/SetRoomArchivedRequest.h"
#include "client_server_protocol/SetRoomNotificationsMutedRequest.h"
#include "client_server_protocol/SetRoomPinnedRequest.h"

#include "MessageCodec.h"

// These three pairs concern the sender's own marks. Their requests decode with a flag of false
// when the list holds only the request id and the room id.
CORVAN_MESSAGE_CLASS(SetRoomArchivedRequest);
CORVAN_MESSAGE_CLASS(SetRoomArchivedResponse);
CORVAN_MESSAGE_CLASS(SetRoomPinnedRequest);
CORVAN_MESSAGE_CLASS(SetRoomPinnedResponse);
CORVAN_MESSAGE_CLASS(SetRoomNotificationsMutedRequest);
CORVAN_MESSAGE_CLASS(SetRoomNotificationsMutedResponse);
// These three pairs concern room-wide settings. Here the flag is read in every case, so a list of
// two arguments gives a null request instead of switching the setting off.
CORVAN_MESSAGE_CLASS(SetAutoAddNewUsersToRoomRequest);
CORVAN_MESSAGE_CLASS(SetAutoAddNewUsersToRoomResponse);
CORVAN_MESSAGE_CLASS(SetCanUsersSelfAddToRoomRequest);
CORVAN_MESSAGE_CLASS(SetCanUsersSelfAddToRoomResponse);
CORVAN_MESSAGE_CLASS(SetCanUsersSelfRemoveFromRoomRequest);
CORVAN_MESSAGE_CLASS(SetCanUsersSelfRemoveFromRoomResponse);
