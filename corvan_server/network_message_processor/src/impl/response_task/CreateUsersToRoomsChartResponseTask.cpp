/*
 * Cuts the user's chart to what one frame holds, logs a cut, and compares checksums to decide
 * whether the chart has to be sent at all. The cut comes first because the later steps work on its
 * result.
 */
#include "CreateUsersToRoomsChartResponseTask.h"

#include "client_server_protocol/ResponseFrameBudget.h"
#include "client_server_protocol/UsersToRoomsChartResponse.h"

#include <QDebug>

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
    // The checksum is the sent chart's, which the client sends back.
    const UsersToRoomsChart chart = ResponseFrameBudget().takeChart(m_chart);
    // A cut shows only in the smaller counts, of rooms or of users; the client is not told of it
    // by this response.
    if (chart.roomIdToLastModifiedPairs().size() < m_chart.roomIdToLastModifiedPairs().size()
        || chart.userIdToLastModifiedPairs().size() < m_chart.userIdToLastModifiedPairs().size())
        qWarning().nospace() << "The users-to-rooms chart of user " << m_chart.targetUserId()
                             << " is too large for one frame; it is sent with "
                             << chart.roomIdToLastModifiedPairs().size() << " of "
                             << m_chart.roomIdToLastModifiedPairs().size() << " rooms and "
                             << chart.userIdToLastModifiedPairs().size() << " of "
                             << m_chart.userIdToLastModifiedPairs().size() << " users";
    // Compared with the full chart's checksum, a client holding a cut chart would never match and
    // would be sent the same chart on each request.
    const bool isCurrent = chart.checksum() == m_request.slaveChartChecksum();
    // The null chart stands for "unchanged", not for a user without rooms.
    return new UsersToRoomsChartResponse(m_request.requestId(), isCurrent ? UsersToRoomsChart() : chart);
}

} // namespace network_message_processor_impl
