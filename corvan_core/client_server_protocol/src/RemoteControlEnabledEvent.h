#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "FlatSet.h"

namespace client_server_protocol {

// Tells users whom a sharing user now allows to control his screen in a
// room; an empty set withdraws their grants.
class RemoteControlEnabledEvent : public NetworkMessage
{
public:
    RemoteControlEnabledEvent() : NetworkMessage(NetworkMessageType::RemoteControlEnabledEvent, true) {}
    RemoteControlEnabledEvent(qint64 allowerUserId, qint64 roomId, const FlatSet<qint64> &enabledUserIds);

    // The user ids are sorted and cleared of repeats. A refused list logs
    // the reader's error alone.
    static RemoteControlEnabledEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 allowerUserId() const { return m_allowerUserId; }
    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64> &enabledUserIds() const { return m_enabledUserIds; }

private:
    qint64 m_allowerUserId = -1;
    qint64 m_roomId = -1;
    FlatSet<qint64> m_enabledUserIds;
};

} // namespace client_server_protocol
