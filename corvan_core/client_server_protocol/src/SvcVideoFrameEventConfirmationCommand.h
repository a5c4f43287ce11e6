#pragma once

#include "client_server_protocol/NetworkMessage.h"

namespace client_server_protocol {

// A receiving client confirms one scalable frame event with its own UTC
// time; the server's flow control of that receiver reads the times.
class SvcVideoFrameEventConfirmationCommand : public NetworkMessage
{
public:
    SvcVideoFrameEventConfirmationCommand()
        : NetworkMessage(NetworkMessageType::SvcVideoFrameEventConfirmationCommand, true)
    {
    }
    SvcVideoFrameEventConfirmationCommand(qint64 svcVideoFrameEventId, qint64 clientUtcTimestampInMillis);

    static SvcVideoFrameEventConfirmationCommand fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 svcVideoFrameEventId() const { return m_svcVideoFrameEventId; }
    qint64 clientUtcTimestampInMillis() const { return m_clientUtcTimestampInMillis; }

private:
    qint64 m_svcVideoFrameEventId = 0;
    qint64 m_clientUtcTimestampInMillis = 0;
};

} // namespace client_server_protocol
