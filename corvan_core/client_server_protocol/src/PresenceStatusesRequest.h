#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Asks for the presence of users; no ids asks for every user the
// requester may see.
class PresenceStatusesRequest : public Request
{
public:
    PresenceStatusesRequest() : Request(NetworkMessageType::PresenceStatusesRequest) {}
    PresenceStatusesRequest(qint32 requestId, const QList<qint64> &userIds);

    // The id list is optional; it is sorted and cleared of repeats.
    static PresenceStatusesRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QList<qint64> userIds() const { return m_userIds; }

private:
    QList<qint64> m_userIds;
};

} // namespace client_server_protocol
