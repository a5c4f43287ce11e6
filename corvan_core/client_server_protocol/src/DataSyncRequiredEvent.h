#pragma once

#include "client_server_protocol/NetworkMessage.h"

namespace client_server_protocol {

// Tells a client that its copy of the server's data is stale.
class DataSyncRequiredEvent : public NetworkMessage
{
public:
    DataSyncRequiredEvent() : NetworkMessage(NetworkMessageType::DataSyncRequiredEvent, true) {}
    explicit DataSyncRequiredEvent(bool isNull) : NetworkMessage(NetworkMessageType::DataSyncRequiredEvent, isNull) {}

    // Never fails: the arguments are not looked at.
    static DataSyncRequiredEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

} // namespace client_server_protocol
