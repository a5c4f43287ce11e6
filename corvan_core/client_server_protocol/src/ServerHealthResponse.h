/*
 * Holds one health report, filled by the constructor that takes all values, which fromArgs uses
 * too, and read through const getters. There are no setters, so a report changes only by assigning
 * a whole response.
 */
#pragma once

#include "client_server_protocol/Response.h"

#include "CorvanServerHealth.h"

namespace client_server_protocol {

// The health report: resource figures, version, accepted protocol versions,
// uptime and the numbers of connections and sessions. No error on the wire.
class ServerHealthResponse : public Response
{
public:
    // Gives the response that fromArgs returns on failure: a default health record, an empty
    // version and 0 for the numbers.
    ServerHealthResponse() : Response(NetworkMessageType::ServerHealthResponse) {}
    // Both versions are qint16 and both counts qint32, so arguments swapped within a pair still
    // compile; keep minimum before maximum and connections before sessions.
    ServerHealthResponse(qint32 requestId, const CorvanServerHealth &corvanServerHealth,
                         const QString &corvanServerVersion, qint16 corvanServerMinProtocolVersion,
                         qint16 corvanServerMaxProtocolVersion, qint64 corvanServerUptimeInMillis,
                         qint32 numberOfTcpConnections, qint32 numberOfUserSessions);

    static ServerHealthResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    // Refers into this response, so the reference must not be used after the response is gone.
    const CorvanServerHealth &corvanServerHealth() const { return m_corvanServerHealth; }
    QString corvanServerVersion() const { return m_corvanServerVersion; }
    qint16 corvanServerMinProtocolVersion() const { return m_corvanServerMinProtocolVersion; }
    qint16 corvanServerMaxProtocolVersion() const { return m_corvanServerMaxProtocolVersion; }
    qint64 corvanServerUptimeInMillis() const { return m_corvanServerUptimeInMillis; }
    qint32 numberOfTcpConnections() const { return m_numberOfTcpConnections; }
    qint32 numberOfUserSessions() const { return m_numberOfUserSessions; }

private:
    CorvanServerHealth m_corvanServerHealth;
    QString m_corvanServerVersion;
    qint16 m_corvanServerMinProtocolVersion = 0;
    qint16 m_corvanServerMaxProtocolVersion = 0;
    qint64 m_corvanServerUptimeInMillis = 0;
    qint32 m_numberOfTcpConnections = 0;
    qint32 m_numberOfUserSessions = 0;
};

} // namespace client_server_protocol
