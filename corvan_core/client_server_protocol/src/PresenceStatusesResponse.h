#pragma once

#include "client_server_protocol/Response.h"

#include "PresenceStatus.h"

#include <QMap>

namespace client_server_protocol {

// The presence of users, keyed by user id. Its error part is not on the
// wire.
class PresenceStatusesResponse : public Response
{
public:
    PresenceStatusesResponse() : Response(NetworkMessageType::PresenceStatusesResponse) {}
    PresenceStatusesResponse(qint32 requestId, const QMap<qint64, PresenceStatus> &presenceStatuses);

    // Every byte string is a presence map (a short last record is
    // dropped), so only a missing or mistyped argument fails.
    static PresenceStatusesResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QMap<qint64, PresenceStatus> presenceStatuses() const { return m_presenceStatuses; }

    // "{5:Available, 9:Away}": each user id and its status's name.
    static QString presenceStatusesText(const QMap<qint64, PresenceStatus> &presenceStatuses);

private:
    QMap<qint64, PresenceStatus> m_presenceStatuses;
};

} // namespace client_server_protocol
