#pragma once

#include "Room.h"
#include "RoomSet.h"

#include <QByteArray>

namespace client_server_protocol_impl {

// A room as one record blob, a set of them as a list of blobs.
class RoomSerializer
{
public:
    static QByteArray toByteArray(const Room &room);
    static QByteArray toByteArray(const RoomSet &rooms);

    // On failure the target is left as it was.
    static bool fromByteArray(const QByteArray &bytes, Room *room);
    static bool fromByteArray(const QByteArray &bytes, RoomSet *rooms);
};

} // namespace client_server_protocol_impl
