#pragma once

#include "ResponseTask.h"

#include "UsersToRoomsChart.h"

#include "client_server_protocol/UsersToRoomsChartRequest.h"

namespace network_message_processor_impl {

// Answers the chart, cut to what one frame holds, or a null one when the
// client's checksum shows that it holds the same chart.
class CreateUsersToRoomsChartResponseTask : public ResponseTask
{
public:
    CreateUsersToRoomsChartResponseTask(const client_server_protocol::UsersToRoomsChartRequest &request,
                                        const UsersToRoomsChart &chart);

protected:
    client_server_protocol::Response *createResponse() override;

private:
    const client_server_protocol::UsersToRoomsChartRequest m_request;
    const UsersToRoomsChart m_chart;
};

} // namespace network_message_processor_impl
