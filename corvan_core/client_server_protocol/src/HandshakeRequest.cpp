/*
 * Encodes and decodes a client's opening message. toArgs() writes five arguments, while fromArgs()
 * also accepts the shorter lists of two or four. Fields that are left out keep empty or zero
 * values.
 */
#include "client_server_protocol/HandshakeRequest.h"

#include "MessageCodec.h"

#include "ArgReader.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

HandshakeRequest::HandshakeRequest(qint32 requestId, qint32 clientProtocolVersion, const HostPort &corvanServerHostPort,
                                   const QList<qint16> &networkMessageTypesSupportedByClient)
    : Request(NetworkMessageType::HandshakeRequest, requestId)
    , m_clientProtocolVersion(clientProtocolVersion)
    , m_corvanServerHostPort(corvanServerHostPort)
    , m_networkMessageTypesSupportedByClient(networkMessageTypesSupportedByClient)
{
}

HandshakeRequest HandshakeRequest::fromArgs(const ArgList &args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint32 clientProtocolVersion = reader.readInt32();
    QString host;
    quint16 port = 0;
    // With two arguments, such as 7 and 3, the request id is 7, the version is 3, the host stays
    // empty and the port 0. Once a host is present the port is required, so three arguments fail.
    if (reader.hasNext()) {
        host = reader.readString();
        port = reader.readUInt16();
    }
    QList<qint16> types;
    if (reader.hasNext()) {
        types = reader.readInt16List();
        // Changes the list in place, so it may differ in order and length from the one the client
        // sent.
        NetworkMessageType::sortAndDeduplicate(types);
    }
    // A single check at the end also covers the optional reads.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return HandshakeRequest();
    }
    return HandshakeRequest(requestId, clientProtocolVersion, HostPort(host, port), types);
}

ArgList HandshakeRequest::toArgs() const
{
    // Host and port travel as two arguments, and are written even when empty so that the type list
    // stays fifth.
    return messageArgs(requestId(), m_clientProtocolVersion, m_corvanServerHostPort.m_host,
                       m_corvanServerHostPort.m_port, m_networkMessageTypesSupportedByClient);
}

QString HandshakeRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_clientProtocolVersion"), QString::number(m_clientProtocolVersion));
    builder.add(QStringLiteral("m_corvanServerHostPort.toString()"), m_corvanServerHostPort.toString());
    // The items are widened from qint16 because a QList<qint16> does not convert to QList<qint64>
    // by itself.
    builder.addInt64List(
        QStringLiteral("m_networkMessageTypesSupportedByClient"),
        QList<qint64>(m_networkMessageTypesSupportedByClient.cbegin(), m_networkMessageTypesSupportedByClient.cend()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(HandshakeRequest);
