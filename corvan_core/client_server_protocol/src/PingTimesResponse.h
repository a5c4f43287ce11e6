#pragma once

#include "client_server_protocol/Response.h"

#include "PingTimes.h"

namespace client_server_protocol {

// The recent ping times of sessions, oldest first, keyed by user id; one
// entry per session. On the wire the (user id, times) pairs run to the
// end of the list.
class PingTimesResponse : public Response
{
public:
    PingTimesResponse() : Response(NetworkMessageType::PingTimesResponse) {}
    PingTimesResponse(qint32 requestId, const PingTimes &pingTimes);

    // Only the request id can fail: a missing or mistyped item of a pair
    // reads as 0 or an empty list, so an odd last item adds an entry with no
    // times. Entries of one user are inserted as QMultiMap inserts them.
    static PingTimesResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    PingTimes pingTimes() const { return m_pingTimes; }

private:
    PingTimes m_pingTimes;
};

} // namespace client_server_protocol
