#pragma once

#include "GlobalPermissions.h"
#include "RoomPermissions.h"

class Engine;

// What a user may actually do: the administrators' basic permissions, a
// public room's own restrictions and the user's personal values folded into
// Granted or Denied, never Inherited. Every call reads the user, the
// membership, the room and the basic permissions afresh through the engine,
// so an answer taken after an engine event sees the change. Main thread only.

// The user's seven rights outside rooms; all Denied for an id without a user.
GlobalPermissions effectiveGlobalPermissions(qint64 userId, Engine *engine);

// The user's twenty-four rights in the room; all Denied unless the user, the
// room and the membership exist. An active administrator member holds all.
RoomPermissions effectiveRoomPermissions(qint64 userId, qint64 roomId, Engine *engine);

// Inherited becomes Denied, then a right whose prerequisite is Denied is
// Denied too (sending a message before editing it, before attaching files
// to it; the intercom before its directions and meeting recording).
RoomPermissions normalizeRoomPermissions(const RoomPermissions &permissions);
