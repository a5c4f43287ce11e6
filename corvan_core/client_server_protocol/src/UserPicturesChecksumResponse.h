#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// The SHA-1 checksums over the pictures of the users who share a room with
// the sender and over the pictures of all users. Its error never travels.
class UserPicturesChecksumResponse : public Response
{
public:
    UserPicturesChecksumResponse() : Response(NetworkMessageType::UserPicturesChecksumResponse) {}
    UserPicturesChecksumResponse(qint32 requestId, const QByteArray &byMutualRoomsUserPicturesChecksum,
                                 const QByteArray &allUserPicturesChecksum);

    // The second checksum is optional: absent, it reads as empty.
    static UserPicturesChecksumResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const QByteArray &byMutualRoomsUserPicturesChecksum() const { return m_byMutualRoomsUserPicturesChecksum; }
    const QByteArray &allUserPicturesChecksum() const { return m_allUserPicturesChecksum; }

private:
    QByteArray m_byMutualRoomsUserPicturesChecksum;
    QByteArray m_allUserPicturesChecksum;
};

} // namespace client_server_protocol
