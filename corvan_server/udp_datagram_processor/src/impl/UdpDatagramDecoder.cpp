#include "UdpDatagramDecoder.h"

#include "UdpConnection.h"
#include "UdpConnectionPool.h"
#include "UdpVectorMark.h"

#include "ArgList.h"

#include <QtEndian>

using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;

namespace {

// Neither message that travels by UDP is ever sent compressed, and
// inflating would let one small datagram hold the UDP thread, and with it
// everyone's audio, for as long as megabytes of arguments take to read.
bool isCompressedMessage(const QByteArray &messageBytes)
{
    return messageBytes.size() >= 2
           && qFromLittleEndian<quint16>(messageBytes.constData())
                  == NetworkMessageType::NetworkMessageWithCompressedArgsDataMark;
}

} // namespace

namespace udp_datagram_processor_impl {

UdpDatagramDecoder::Result UdpDatagramDecoder::decode(const QByteArray &datagram) const
{
    Result result;
    ArgList outer;
    QByteArray userSessionIdHash;
    if (!ArgList::fromByteArray(datagram, &outer) || !outer.getByteArray(0, &userSessionIdHash))
        return result;
    UdpConnection *connection = m_connectionPool->udpConnectionByUserSessionIdHash(userSessionIdHash);
    if (!connection) {
        result.outcome = Outcome::UnknownSession;
        return result;
    }
    QByteArray encrypted;
    if (!outer.getByteArray(1, &encrypted))
        return result;
    result.connection = connection;
    result.outcome = Outcome::Unproved;
    // Checked here so that the cipher, which logs every refusal, sees
    // nothing that it would refuse.
    if (connection->udpCryptKey().size() != UdpCryptKeySize || encrypted.size() < MinEncryptedSize)
        return result;
    ArgList inner;
    QByteArray userSessionId;
    QByteArray messageBytes;
    if (!ArgList::fromByteArray(connection->decrypt(encrypted), &inner) || !inner.getByteArray(0, &userSessionId)
        || userSessionId != connection->userSessionId() || !inner.getByteArray(1, &messageBytes))
        return result;
    const QByteArray vector = encrypted.left(VectorSize);
    if (m_vectorMark->isDrawn(vector) || !connection->takeVector(vector)) {
        result.outcome = Outcome::Replayed;
        return result;
    }
    if (isCompressedMessage(messageBytes)) {
        result.outcome = Outcome::UndecodableMessage;
        return result;
    }
    result.message.reset(NetworkMessage::createFromByteArray(messageBytes));
    result.outcome = result.message ? Outcome::Decoded : Outcome::UndecodableMessage;
    return result;
}

} // namespace udp_datagram_processor_impl
