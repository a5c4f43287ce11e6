#pragma once

#include "client_server_protocol/Response.h"

#include "PingScore.h"

#include <QMultiMap>

namespace client_server_protocol {

// Latency and jitter per session, keyed by user id. On the wire a packed
// table of 12-byte records: user id (8), latency (2), jitter (2).
class PingScoresResponse : public Response
{
public:
    PingScoresResponse() : Response(NetworkMessageType::PingScoresResponse) {}
    PingScoresResponse(qint32 requestId, const QMultiMap<qint64, PingScore> &pingScores);

    // Bytes after the last whole record are ignored.
    static PingScoresResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QMultiMap<qint64, PingScore> pingScores() const { return m_pingScores; }

private:
    QMultiMap<qint64, PingScore> m_pingScores;
};

} // namespace client_server_protocol
