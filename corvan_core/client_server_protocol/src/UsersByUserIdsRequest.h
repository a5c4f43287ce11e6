#pragma once

#include "client_server_protocol/Request.h"

#include "FlatSet.h"

namespace client_server_protocol {

// Asks for users by their ids.
class UsersByUserIdsRequest : public Request
{
public:
    UsersByUserIdsRequest() : Request(NetworkMessageType::UsersByUserIdsRequest) {}
    UsersByUserIdsRequest(qint32 requestId, const FlatSet<qint64> &userIds);

    // The ids are sorted and cleared of repeats.
    static UsersByUserIdsRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    FlatSet<qint64> userIds() const { return m_userIds; }

private:
    FlatSet<qint64> m_userIds;
};

} // namespace client_server_protocol
