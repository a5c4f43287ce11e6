#pragma once

#include "client_server_protocol/Request.h"

#include "FlatSet.h"

namespace client_server_protocol {

// Asks for rooms, with their memberships, by their ids.
class RoomsByRoomIdsRequest : public Request
{
public:
    RoomsByRoomIdsRequest() : Request(NetworkMessageType::RoomsByRoomIdsRequest) {}
    RoomsByRoomIdsRequest(qint32 requestId, const FlatSet<qint64> &roomIds);

    // The ids are sorted and cleared of repeats.
    static RoomsByRoomIdsRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const FlatSet<qint64> &roomIds() const { return m_roomIds; }

private:
    FlatSet<qint64> m_roomIds;
};

} // namespace client_server_protocol
