#pragma once

#include "client_server_protocol/Request.h"

#include <QByteArray>

namespace client_server_protocol {

// Asks for the sender's users-to-rooms chart unless the chart it holds is
// current.
class UsersToRoomsChartRequest : public Request
{
public:
    UsersToRoomsChartRequest() : Request(NetworkMessageType::UsersToRoomsChartRequest) {}
    // An empty checksum matches no chart, so the full chart is answered.
    UsersToRoomsChartRequest(qint32 requestId, const QByteArray &slaveChartChecksum);

    static UsersToRoomsChartRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const QByteArray &slaveChartChecksum() const { return m_slaveChartChecksum; }

private:
    QByteArray m_slaveChartChecksum;
};

} // namespace client_server_protocol
