#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Creates a public room of the given name, with the sender as its first member.
class CreatePublicRoomRequest : public Request
{
public:
    CreatePublicRoomRequest() : Request(NetworkMessageType::CreatePublicRoomRequest) {}

    static CreatePublicRoomRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const QString &roomName() const { return m_roomName; }

private:
    // Clients build this request; the server only decodes it.
    CreatePublicRoomRequest(qint32 requestId, const QString &roomName);

    QString m_roomName;
};

} // namespace client_server_protocol
