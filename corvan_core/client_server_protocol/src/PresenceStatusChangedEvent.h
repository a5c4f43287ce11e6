/*
 * Declares an event that holds presence statuses by user id, so one event can cover several users.
 * A default event is null, while one built from a map is not, even if the map is empty; check
 * isNull() rather than the map's size.
 */
#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "PresenceStatus.h"

#include <QMap>

namespace client_server_protocol {

// A user's presence changed.
class PresenceStatusChangedEvent : public NetworkMessage
{
public:
    PresenceStatusChangedEvent() : NetworkMessage(NetworkMessageType::PresenceStatusChangedEvent, true) {}
    explicit PresenceStatusChangedEvent(const QMap<qint64, PresenceStatus> &presenceStatuses);

    static PresenceStatusChangedEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QMap<qint64, PresenceStatus> presenceStatuses() const { return m_presenceStatuses; }

private:
    QMap<qint64, PresenceStatus> m_presenceStatuses;
};

} // namespace client_server_protocol
