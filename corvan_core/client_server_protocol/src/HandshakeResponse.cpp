/*
 * Encodes and decodes the server's answer to a handshake. toArgs() writes eight arguments, and
 * fromArgs() needs the first six, up to the redirect port, and takes the last two if they are
 * there. Decoding also normalizes the type list and the redirect address, so a decoded response
 * can differ from the arguments it came from.
 */
#include "client_server_protocol/HandshakeResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

HandshakeResponse::HandshakeResponse(qint32 requestId, const ResponseError &error,
                                     qint16 minProtocolVersionSupportedByServer,
                                     qint16 maxProtocolVersionSupportedByServer, const HostPort &redirectHostPort,
                                     const QByteArray &serverId,
                                     const QList<qint16> &networkMessageTypesSupportedByServer)
    : Response(NetworkMessageType::HandshakeResponse, requestId, error)
    , m_minProtocolVersionSupportedByServer(minProtocolVersionSupportedByServer)
    , m_maxProtocolVersionSupportedByServer(maxProtocolVersionSupportedByServer)
    , m_redirectHostPort(redirectHostPort)
    , m_serverId(serverId)
    , m_networkMessageTypesSupportedByServer(networkMessageTypesSupportedByServer)
{
}

// Leaves both versions 0, the redirect null, and the server id and type list empty. toArgs() still
// writes all eight arguments, so such a reply decodes like a full one.
HandshakeResponse::HandshakeResponse(qint32 requestId, const ResponseError &error)
    : Response(NetworkMessageType::HandshakeResponse, requestId, error)
{
}

HandshakeResponse HandshakeResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto error = in.read<ResponseError>();
    const auto minProtocolVersion = in.read<qint16>();
    const auto maxProtocolVersion = in.read<qint16>();
    const auto host = in.read<QString>();
    const auto port = in.read<quint16>();
    // Optional values are found by position: a seventh argument is the server id, so a type list
    // cannot be sent without one before it.
    const auto serverId = in.readOptional<QByteArray>(QByteArray());
    // Not const, because the list is sorted in place below.
    auto types = in.readOptional<QList<qint16>>(QList<qint16>());
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return HandshakeResponse();
    }
    // Runs after the error check, so it works on a list that was read in full.
    NetworkMessageType::sortAndDeduplicate(types);
    const HostPort redirect(host, port);
    // A host with port 0, for example, becomes HostPort() instead of keeping half an address, so
    // callers can test for one null value.
    return HandshakeResponse(requestId, error, minProtocolVersion, maxProtocolVersion,
                             redirect.isValid() ? redirect : HostPort(), serverId, types);
}

ArgList HandshakeResponse::toArgs() const
{
    // The order here is the wire order. New arguments belong at the end, read as optional, so that
    // shorter lists still decode.
    return messageArgs(requestId(), error(), m_minProtocolVersionSupportedByServer,
                       m_maxProtocolVersionSupportedByServer, m_redirectHostPort.m_host, m_redirectHostPort.m_port,
                       m_serverId, m_networkMessageTypesSupportedByServer);
}

QString HandshakeResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_minProtocolVersionSupportedByServer"),
                QString::number(m_minProtocolVersionSupportedByServer));
    builder.add(QStringLiteral("m_maxProtocolVersionSupportedByServer"),
                QString::number(m_maxProtocolVersionSupportedByServer));
    builder.add(QStringLiteral("m_redirectHostPort.toString()"), m_redirectHostPort.toString());
    // The server id is a byte array, so it is printed as hex.
    builder.addHex(QStringLiteral("m_serverId"), m_serverId);
    // Copied into a wider list, since the builder takes qint64 items.
    builder.addInt64List(
        QStringLiteral("m_networkMessageTypesSupportedByServer"),
        QList<qint64>(m_networkMessageTypesSupportedByServer.cbegin(), m_networkMessageTypesSupportedByServer.cend()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(HandshakeResponse);
