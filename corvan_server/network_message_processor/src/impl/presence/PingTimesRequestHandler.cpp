/*
 * Returns the tail of each room partner session's recorded ping times.
 */
#include "PingTimesRequestHandler.h"

#include "RoomPartnerSessions.h"

#include "UserSession.h"
#include "client_server_protocol/PingTimesResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *PingTimesRequestHandler::handle()
{
    // A negative count is taken as zero and gives empty lists.
    const qsizetype wanted = qMax(0, m_request.maxPingTimesCount());
    PingTimes pingTimes;
    for (const UserSession *session : roomPartnerSessions(server(), userId())) {
        const QList<qint16> &times = session->pingTimes();
        // With 5 times and 3 wanted, sliced(2) leaves the last 3; with 10 wanted, qMin gives 5 and
        // sliced(0) keeps all.
        pingTimes.insert(session->userId(), times.sliced(times.size() - qMin(wanted, times.size())));
    }
    return new PingTimesResponse(m_request.requestId(), pingTimes);
}

} // namespace network_message_processor_impl
