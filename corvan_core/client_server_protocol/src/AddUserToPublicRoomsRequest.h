#pragma once

#include "client_server_protocol/Request.h"

#include "FlatSet.h"

namespace client_server_protocol {

// Adds a user to several public rooms at once.
class AddUserToPublicRoomsRequest : public Request
{
public:
    AddUserToPublicRoomsRequest() : Request(NetworkMessageType::AddUserToPublicRoomsRequest) {}

    // The room ids are sorted and cleared of repeats.
    static AddUserToPublicRoomsRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 userId() const { return m_userId; }
    const FlatSet<qint64> &roomIds() const { return m_roomIds; }

private:
    // Clients build this request; the server only decodes it.
    AddUserToPublicRoomsRequest(qint32 requestId, qint64 userId, const FlatSet<qint64> &roomIds);

    qint64 m_userId = 0;
    FlatSet<qint64> m_roomIds;
};

} // namespace client_server_protocol
