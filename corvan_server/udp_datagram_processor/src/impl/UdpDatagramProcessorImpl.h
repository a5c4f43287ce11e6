#pragma once

#include "ThrottledLogLine.h"
#include "UdpDatagramDecoder.h"
#include "UdpVectorMark.h"

#include "HostPort.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QObject>

class NetworkMessageStatistician;
class QUdpSocket;
class UdpConnection;
class UserIntercomSummary;
class UserToRoomRelationSet;

namespace udp_datagram_processor_impl {

class UdpConnectionPool;
class UdpDatagramDispatcher;

// The UDP thread's side: owns the socket, the connections and the
// dispatcher; reads client datagrams, relays audio frames and answers
// pings. Lives in the UDP thread; the main thread reaches it only through
// posted calls.
class UdpDatagramProcessorImpl : public QObject
{
public:
    // At most this many datagrams are read in one go, so that posted calls
    // (keys, summaries, members) get their turn during a flood.
    static constexpr int MaxDatagramsPerRead = 256;
    static constexpr qint64 LogIntervalInMillis = 10000;

    UdpDatagramProcessorImpl();
    ~UdpDatagramProcessorImpl() override;

    // Closes the socket and binds it again; the port bound, 0 on failure.
    quint16 restartUdpListener(const HostPort &hostPort);

    void createUdpConnection(qint64 userId, const QByteArray &userSessionId, const QByteArray &userSessionIdHash);
    void deleteUdpConnectionByUserSessionId(const QByteArray &userSessionId);
    void setUdpCryptKey(const QByteArray &userSessionId, const QByteArray &udpCryptKey);
    void setVoiceEchoEnabled(const QByteArray &userSessionId, bool isVoiceEchoEnabled);
    void setUserIntercomSummary(const QByteArray &userSessionId, const UserIntercomSummary &summary);
    void setUserToRoomRelations(const UserToRoomRelationSet &relations);
    void changeUserToRoomRelations(const UserToRoomRelationSet &created, const UserToRoomRelationSet &deleted);

    void onReadyRead();
    void onSocketError(QAbstractSocket::SocketError error);
    // One datagram to the recipient: the message serialised, then sealed
    // with the recipient's key.
    void sendNetworkMessage(const client_server_protocol::NetworkMessage &message, UdpConnection *recipient);

    UdpConnectionPool *connectionPool() const { return m_connectionPool; }
    UdpDatagramDispatcher *dispatcher() const { return m_dispatcher; }

private:
    void dispatch(const client_server_protocol::NetworkMessage &message, UdpConnection *sender);
    // The message bytes are written once per message, whatever the number
    // of recipients; the inner list and the cipher are per recipient.
    void sendMessageBytes(const QByteArray &messageBytes, UdpConnection *recipient);
    // A failed write can repeat for every datagram: one line per interval.
    void logSocketError(const QString &text);

    UdpConnectionPool *m_connectionPool;
    UdpDatagramDispatcher *m_dispatcher;
    QUdpSocket *m_socket;
    NetworkMessageStatistician *m_statistician;
    UdpVectorMark m_vectorMark;
    UdpDatagramDecoder m_decoder;
    QElapsedTimer m_clock;
    ThrottledLogLine m_unknownSessionLine{LogIntervalInMillis};
    ThrottledLogLine m_socketErrorLine{LogIntervalInMillis};
};

} // namespace udp_datagram_processor_impl
