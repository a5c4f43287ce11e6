#pragma once

#include "client_server_protocol/Response.h"

#include "UsersToRoomsChart.h"

namespace client_server_protocol {

// The sender's users-to-rooms chart, or the null chart when the one it
// holds is current. Its error part is not on the wire.
class UsersToRoomsChartResponse : public Response
{
public:
    UsersToRoomsChartResponse() : Response(NetworkMessageType::UsersToRoomsChartResponse) {}
    UsersToRoomsChartResponse(qint32 requestId, const UsersToRoomsChart &chart);

    // Empty chart bytes are the null chart.
    static UsersToRoomsChartResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const UsersToRoomsChart &chart() const { return m_chart; }

private:
    UsersToRoomsChart m_chart;
};

} // namespace client_server_protocol
