/*
 * Packs the server's health report into an argument list and unpacks it again. The resource
 * figures travel as one byte array made by ServerHealthSerializer, the rest as plain arguments
 * around it. toArgs writes all eight arguments, while fromArgs also takes a shorter list without
 * the last three. Decoding has two stages, first the arguments and then the health bytes, and a
 * failure in either gives the default response.
 */
#include "client_server_protocol/ServerHealthResponse.h"

#include "MessageCodec.h"
#include "ServerHealthSerializer.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {
// Uptime and the two counts follow only in lists longer than this.
constexpr qint64 ServerHealthResponseShortArgCount = 7;
} // namespace

ServerHealthResponse::ServerHealthResponse(qint32 requestId, const CorvanServerHealth &corvanServerHealth,
                                           const QString &corvanServerVersion, qint16 corvanServerMinProtocolVersion,
                                           qint16 corvanServerMaxProtocolVersion, qint64 corvanServerUptimeInMillis,
                                           qint32 numberOfTcpConnections, qint32 numberOfUserSessions)
    : Response(NetworkMessageType::ServerHealthResponse, requestId, ResponseError())
    , m_corvanServerHealth(corvanServerHealth)
    , m_corvanServerVersion(corvanServerVersion)
    , m_corvanServerMinProtocolVersion(corvanServerMinProtocolVersion)
    , m_corvanServerMaxProtocolVersion(corvanServerMaxProtocolVersion)
    , m_corvanServerUptimeInMillis(corvanServerUptimeInMillis)
    , m_numberOfTcpConnections(numberOfTcpConnections)
    , m_numberOfUserSessions(numberOfUserSessions)
{
}

ServerHealthResponse ServerHealthResponse::fromArgs(const ArgList &args)
{
    // The reads follow the order of toArgs, and the types must match it as well: both protocol
    // versions are Int16, the uptime is Int64 and the two counts are Int32.
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto healthBytes = in.read<QByteArray>();
    const auto version = in.read<QString>();
    const auto minProtocolVersion = in.read<qint16>();
    const auto maxProtocolVersion = in.read<qint16>();
    // The eight arguments of toArgs make this true, since 8 > 7. With five to seven, only the
    // first five are read and the three later values stay 0, so an uptime of 0 can also mean that
    // none was sent.
    const bool isLong = args.size() > ServerHealthResponseShortArgCount;
    const auto uptimeInMillis = isLong ? in.read<qint64>() : 0;
    const auto numberOfTcpConnections = isLong ? in.read<qint32>() : 0;
    const auto numberOfUserSessions = isLong ? in.read<qint32>() : 0;
    // Tested before the health bytes are decoded, so the serializer is not handed bytes from a
    // broken list.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return ServerHealthResponse();
    }
    CorvanServerHealth health;
    // Bytes that decode to a null health record are refused like bytes that do not decode, so a
    // filled response from fromArgs holds a record that is not null.
    if (!ServerHealthSerializer::fromByteArray(healthBytes, &health) || health.isNull()) {
        qCritical() << "Cannot create ChatServerHealth from QByteArray";
        return ServerHealthResponse();
    }
    return ServerHealthResponse(requestId, health, version, minProtocolVersion, maxProtocolVersion, uptimeInMillis,
                                numberOfTcpConnections, numberOfUserSessions);
}

ArgList ServerHealthResponse::toArgs() const
{
    return messageArgs(requestId(), ServerHealthSerializer::toByteArray(m_corvanServerHealth), m_corvanServerVersion,
                       m_corvanServerMinProtocolVersion, m_corvanServerMaxProtocolVersion,
                       m_corvanServerUptimeInMillis, m_numberOfTcpConnections, m_numberOfUserSessions);
}

QString ServerHealthResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_corvanServerHealth.toString()"), m_corvanServerHealth.toString());
    builder.add(QStringLiteral("m_corvanServerVersion"), m_corvanServerVersion);
    builder.add(QStringLiteral("m_corvanServerMinProtocolVersion"), QString::number(m_corvanServerMinProtocolVersion));
    builder.add(QStringLiteral("m_corvanServerMaxProtocolVersion"), QString::number(m_corvanServerMaxProtocolVersion));
    builder.add(QStringLiteral("m_corvanServerUptimeInMillis"), QString::number(m_corvanServerUptimeInMillis));
    builder.add(QStringLiteral("m_numberOfTcpConnections"), QString::number(m_numberOfTcpConnections));
    builder.add(QStringLiteral("m_numberOfUserSessions"), QString::number(m_numberOfUserSessions));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(ServerHealthResponse);
