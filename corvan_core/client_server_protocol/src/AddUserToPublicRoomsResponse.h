#pragma once

#include "client_server_protocol/Response.h"

#include <QList>

namespace client_server_protocol {

// The rooms the user joined by the request, ascending, each once; kept in
// the order read.
class AddUserToPublicRoomsResponse : public Response
{
public:
    AddUserToPublicRoomsResponse() : Response(NetworkMessageType::AddUserToPublicRoomsResponse) {}
    // A refusal lists no rooms.
    AddUserToPublicRoomsResponse(qint32 requestId, const ResponseError &error)
        : AddUserToPublicRoomsResponse(requestId, error, {})
    {
    }
    AddUserToPublicRoomsResponse(qint32 requestId, const ResponseError &error,
                                 const QList<qint64> &userAddedToRoomIds);

    static AddUserToPublicRoomsResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const QList<qint64> &userAddedToRoomIds() const { return m_userAddedToRoomIds; }

private:
    QList<qint64> m_userAddedToRoomIds;
};

} // namespace client_server_protocol
