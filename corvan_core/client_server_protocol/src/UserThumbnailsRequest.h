#pragma once

#include "client_server_protocol/Request.h"

#include "FlatSet.h"

namespace client_server_protocol {

// Asks for small thumbnails of the pictures of many users at once.
class UserThumbnailsRequest : public Request
{
public:
    UserThumbnailsRequest() : Request(NetworkMessageType::UserThumbnailsRequest) {}
    UserThumbnailsRequest(qint32 requestId, const FlatSet<qint64> &userIds);

    static UserThumbnailsRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    // Without the request id.
    QString toString() const override;

    const FlatSet<qint64> &userIds() const { return m_userIds; }

private:
    FlatSet<qint64> m_userIds;
};

} // namespace client_server_protocol
