#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Creates a copy of a public room under a new name.
class ClonePublicRoomRequest : public Request
{
public:
    ClonePublicRoomRequest() : Request(NetworkMessageType::ClonePublicRoomRequest) {}

    static ClonePublicRoomRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomIdToBeCloned() const { return m_roomIdToBeCloned; }
    const QString &clonedRoomName() const { return m_clonedRoomName; }

private:
    // Clients build this request; the server only decodes it.
    ClonePublicRoomRequest(qint32 requestId, qint64 roomIdToBeCloned, const QString &clonedRoomName);

    qint64 m_roomIdToBeCloned = 0;
    QString m_clonedRoomName;
};

} // namespace client_server_protocol
