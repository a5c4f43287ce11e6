/*
 * Runs the server's UDP traffic on one socket. A datagram goes from onReadyRead() through the
 * decoder, which names its connection and proves the session, to dispatch(), which relays an audio
 * frame to the dispatcher's recipients or answers a ping; both replies leave through
 * sendMessageBytes(). Posted calls change the connections and room members in between, on the same
 * thread, so no locks are taken. A change that can alter who hears whom must also empty the
 * dispatcher's cached lists.
 */
#include "UdpDatagramProcessorImpl.h"

#include "NetworkMessageStatistician.h"
#include "UdpConnection.h"
#include "UdpConnectionPool.h"
#include "UdpDatagramDispatcher.h"
#include "UdpDatagramWriter.h"
#include "UserIntercomSummary.h"
#include "UserToRoomRelationSet.h"
#include "client_server_protocol/AudioFrameEvent.h"
#include "client_server_protocol/TransmitAudioFrameCommand.h"
#include "client_server_protocol/UdpPingRequest.h"

#include "ArgList.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <cerrno>
#include <cstring>

using namespace client_server_protocol;

namespace udp_datagram_processor_impl {

// The socket, pool, dispatcher and statistician are children of this object, so moveToThread()
// takes them along to the UDP thread. The decoder keeps pointers to the pool and the vector mark,
// which are declared before it and so exist when it is built.
UdpDatagramProcessorImpl::UdpDatagramProcessorImpl()
    : m_connectionPool(new UdpConnectionPool(this))
    , m_dispatcher(new UdpDatagramDispatcher(m_connectionPool, this))
    , m_socket(new QUdpSocket(this))
    , m_statistician(new NetworkMessageStatistician(this))
    , m_decoder(m_connectionPool, &m_vectorMark)
{
    m_statistician->setObjectName(QStringLiteral("[UDP] NetworkMessageStatistician"));
    // Both throttled log lines measure their intervals on this clock, so it must run before the
    // first datagram or error.
    m_clock.start();
    connect(m_socket, &QUdpSocket::readyRead, this, &UdpDatagramProcessorImpl::onReadyRead);
    connect(m_socket, &QUdpSocket::errorOccurred, this, &UdpDatagramProcessorImpl::onSocketError);
}

UdpDatagramProcessorImpl::~UdpDatagramProcessorImpl() = default;

quint16 UdpDatagramProcessorImpl::restartUdpListener(const HostPort &hostPort)
{
    // A bound socket cannot be bound again, so it is closed first; if the new bind fails, it stays
    // closed and no datagrams arrive. The host must be a literal IP address, as QHostAddress looks
    // up no names.
    m_socket->close();
    // Not shared: another socket on the port could take the sessions'
    // datagrams.
    if (!m_socket->bind(QHostAddress(hostPort.m_host), hostPort.m_port, QAbstractSocket::DontShareAddress)) {
        qCritical() << "Failed to bind UDP socket to:" << hostPort.toHostPortString();
        return 0;
    }
    // With port 0 the system picks a free port, so the real one is read back from the socket.
    const HostPort bound(hostPort.m_host, m_socket->localPort());
    qDebug().noquote() << QStringLiteral("Successfully bound to %1. Waiting for incoming datagrams.")
                              .arg(bound.toHostPortString());
    return bound.m_port;
}

void UdpDatagramProcessorImpl::createUdpConnection(qint64 userId, const QByteArray &userSessionId,
                                                   const QByteArray &userSessionIdHash)
{
    if (m_connectionPool->createUdpConnection(userId, userSessionId, userSessionIdHash))
        m_dispatcher->forgetRecipients();
}

void UdpDatagramProcessorImpl::deleteUdpConnectionByUserSessionId(const QByteArray &userSessionId)
{
    // The cached lists may hold the deleted pointer, both as sender and as recipient, so they go
    // before the next frame is relayed.
    if (m_connectionPool->deleteUdpConnectionByUserSessionId(userSessionId))
        m_dispatcher->forgetRecipients();
}

void UdpDatagramProcessorImpl::setUdpCryptKey(const QByteArray &userSessionId, const QByteArray &udpCryptKey)
{
    // The key has no part in choosing recipients, so the cached lists stay. An unknown session is
    // ignored.
    if (UdpConnection *connection = m_connectionPool->udpConnectionByUserSessionId(userSessionId))
        connection->setUdpCryptKey(udpCryptKey);
}

void UdpDatagramProcessorImpl::setVoiceEchoEnabled(const QByteArray &userSessionId, bool isVoiceEchoEnabled)
{
    UdpConnection *connection = m_connectionPool->udpConnectionByUserSessionId(userSessionId);
    // An unchanged flag returns early and spares every sender a new search.
    if (!connection || connection->isVoiceEchoEnabled() == isVoiceEchoEnabled)
        return;
    connection->setVoiceEchoEnabled(isVoiceEchoEnabled);
    m_dispatcher->forgetRecipients();
}

void UdpDatagramProcessorImpl::setUserIntercomSummary(const QByteArray &userSessionId,
                                                      const UserIntercomSummary &summary)
{
    UdpConnection *connection = m_connectionPool->udpConnectionByUserSessionId(userSessionId);
    if (!connection || connection->userIntercomSummary() == summary)
        return;
    connection->setUserIntercomSummary(summary);
    m_dispatcher->forgetRecipients();
}

void UdpDatagramProcessorImpl::setUserToRoomRelations(const UserToRoomRelationSet &relations)
{
    m_dispatcher->setUserToRoomRelations(relations);
}

void UdpDatagramProcessorImpl::changeUserToRoomRelations(const UserToRoomRelationSet &created,
                                                         const UserToRoomRelationSet &deleted)
{
    m_dispatcher->changeUserToRoomRelations(created, deleted);
}

void UdpDatagramProcessorImpl::onReadyRead()
{
    for (int read = 0; read < MaxDatagramsPerRead && m_socket->hasPendingDatagrams(); ++read) {
        // With -1 the datagram is read whole, whatever its size.
        const QNetworkDatagram received = m_socket->receiveDatagram(-1);
        UdpDatagramDecoder::Result result = m_decoder.decode(received.data());
        if (result.outcome == UdpDatagramDecoder::Outcome::UnknownSession) {
            qint64 leftOut = 0;
            // Unknown hashes can arrive at any rate, so the warning is throttled and the next line
            // printed tells how many were left out.
            if (m_unknownSessionLine.take(m_clock.elapsed(), &leftOut)) {
                if (leftOut > 0)
                    qWarning() << "UdpConnection not found by userSessionIdHash; left out since the last line:"
                               << leftOut;
                else
                    qWarning() << "UdpConnection not found by userSessionIdHash";
            }
            continue;
        }
        // Malformed, unproved and replayed datagrams end here without a log line. An undecodable
        // message goes on, since its session was proved and its address still counts.
        if (result.outcome != UdpDatagramDecoder::Outcome::Decoded
            && result.outcome != UdpDatagramDecoder::Outcome::UndecodableMessage)
            continue;
        // Only a datagram that proved its session, and no copy of one, moves
        // the session's audio.
        result.connection->setPeer(received.senderAddress(), quint16(received.senderPort()),
                                   received.destinationAddress());
        // An undecodable message has updated the peer and has nothing to dispatch.
        if (!result.message)
            continue;
        dispatch(*result.message, result.connection);
        // Counted for each decoded message, also for a type that dispatch() ignores.
        m_statistician->onProcessingFinished(result.message->type());
    }
}

void UdpDatagramProcessorImpl::onSocketError(QAbstractSocket::SocketError error)
{
    // QDebug writes the error by its enum name and leaves a space at the end, which is trimmed
    // off.
    QString text;
    QDebug(&text) << error << m_socket->errorString();
    logSocketError(text.trimmed());
}

void UdpDatagramProcessorImpl::logSocketError(const QString &text)
{
    qint64 leftOut = 0;
    if (!m_socketErrorLine.take(m_clock.elapsed(), &leftOut))
        return;
    if (leftOut > 0)
        qCritical().noquote() << "UdpListener socket error:" << text << "; left out since the last line:" << leftOut;
    else
        qCritical().noquote() << "UdpListener socket error:" << text;
}

void UdpDatagramProcessorImpl::dispatch(const NetworkMessage &message, UdpConnection *sender)
{
    switch (message.type().value()) {
    case NetworkMessageType::TransmitAudioFrameCommand: {
        // A reference into the dispatcher's cache: nothing in the loop below may call
        // forgetRecipients(), or the list would vanish while it is walked.
        const QList<UdpConnection *> &recipients = m_dispatcher->recipientsOfAudioFrame(sender);
        if (recipients.isEmpty())
            return;
        // The user and channel come from the sender's connection, not from the message, so a
        // client cannot speak under another user's id.
        const AudioFrameEvent event(sender->userId(), sender->audioChannelId(),
                                    static_cast<const TransmitAudioFrameCommand &>(message).audioFrame());
        const QByteArray eventBytes = event.toByteArray(false);
        // For three recipients the event is serialised once and encrypted three times, each time
        // with that recipient's key and a new vector.
        for (UdpConnection *recipient : recipients)
            sendMessageBytes(eventBytes, recipient);
        return;
    }
    case NetworkMessageType::UdpPingRequest:
        // The response carries the request's id and goes to the peer that onReadyRead() has just
        // stored, so it reaches the address the ping came from.
        sendNetworkMessage(UdpPingResponse(static_cast<const UdpPingRequest &>(message).requestId(), ResponseError()),
                           sender);
        return;
    default:
        return;
    }
}

void UdpDatagramProcessorImpl::sendNetworkMessage(const NetworkMessage &message, UdpConnection *recipient)
{
    sendMessageBytes(message.toByteArray(false), recipient);
}

void UdpDatagramProcessorImpl::sendMessageBytes(const QByteArray &messageBytes, UdpConnection *recipient)
{
    // Nowhere to send before the session proved its address.
    if (recipient->peerAddress().isNull())
        return;
    // The same layout that the decoder reads from clients: item 0 the session id, item 1 the
    // message bytes.
    ArgList inner;
    inner.appendByteArray(recipient->userSessionId());
    inner.appendByteArray(messageBytes);
    // A vector that cannot be drawn is logged once, not again by the cipher.
    const QByteArray vector = m_vectorMark.draw();
    if (vector.isEmpty())
        return;
    // The vector comes from the mark that the decoder also consults, so this datagram, if sent
    // back to the server, is refused as replayed.
    const QByteArray sealed = recipient->encrypt(inner.bytes(), vector);
    if (sealed.isEmpty())
        return;
    // Without a known local address the source is left to the system's routing.
    if (recipient->localAddress().isNull()) {
        m_socket->writeDatagram(sealed, recipient->peerAddress(), recipient->peerPort());
        return;
    }
    // From the address the recipient's own last datagram reached, also when
    // another session's datagram caused this one.
    if (UdpDatagramWriter::write(m_socket->socketDescriptor(), sealed, recipient->peerAddress(),
                                 recipient->peerPort(), recipient->localAddress())
        || errno == EAGAIN || errno == EWOULDBLOCK)
        return;
    // errno is still the one sendmsg() set. A full send buffer (EAGAIN) has returned above: that
    // datagram is dropped, neither retried nor logged.
    logSocketError(QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace udp_datagram_processor_impl
