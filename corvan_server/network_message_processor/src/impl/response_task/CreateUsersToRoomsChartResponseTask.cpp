#include "CreateUsersToRoomsChartResponseTask.h"

#include "client_server_protocol/UsersToRoomsChartResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

CreateUsersToRoomsChartResponseTask::CreateUsersToRoomsChartResponseTask(const UsersToRoomsChartRequest &request,
                                                                         const UsersToRoomsChart &chart)
    : m_request(request)
    , m_chart(chart)
{
}

Response *CreateUsersToRoomsChartResponseTask::createResponse()
{
    const bool isCurrent = m_chart.checksum() == m_request.slaveChartChecksum();
    return new UsersToRoomsChartResponse(m_request.requestId(), isCurrent ? UsersToRoomsChart() : m_chart);
}

} // namespace network_message_processor_impl
