#pragma once

#include "client_server_protocol/Response.h"

#include <QMap>

namespace client_server_protocol {

// One thumbnail per asked user, empty for a user without a picture. Its
// error never travels.
class UserThumbnailsResponse : public Response
{
public:
    UserThumbnailsResponse() : Response(NetworkMessageType::UserThumbnailsResponse) {}
    UserThumbnailsResponse(qint32 requestId, const QMap<qint64, QByteArray> &userThumbnails);

    // A count, then that many (user id, thumbnail) pairs; a later pair for
    // the same user replaces an earlier one.
    static UserThumbnailsResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const QMap<qint64, QByteArray> &userThumbnails() const { return m_userThumbnails; }

private:
    QMap<qint64, QByteArray> m_userThumbnails;
};

} // namespace client_server_protocol
