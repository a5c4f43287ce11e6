#pragma once

#include "OutgoingNetworkMessage.h"
#include "client_server_protocol/NetworkMessage.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>

#include <atomic>
#include <memory>

class QTcpSocket;
class TcpConnectionOutbox;

namespace tcp_connection_impl {
class TcpSocketWorker;
}

// The main-thread face of one client connection of the binary protocol:
// its random id, the protocol version the client announced and the user
// session it was bound to at login. Its socket lives with a socket worker
// in a worker thread: received messages cross as shared pointers on a
// queued signal, sent ones wait in the outbox until the turn ends and its
// writes are committed. Created (version -1, no session), handshaken
// (receives list sends), then bound; never backwards.
class TcpConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr int IdSize = 16;
    // Requests whose answers are made elsewhere (the thread pool, the disk,
    // a directory or mail server) that one connection may have under way:
    // the messages behind them wait here, and the socket is read no
    // further once enough wait, so one client cannot queue work without end.
    static constexpr int MaxRequestsUnderWay = 4;

    TcpConnection(QTcpSocket *socket, TcpConnectionOutbox *outbox, QObject *parent);
    ~TcpConnection() override;

    const QByteArray &id() const { return m_id; }
    qint32 clientProtocolVersion() const { return m_clientProtocolVersion; }
    void setClientProtocolVersion(qint32 clientProtocolVersion) { m_clientProtocolVersion = clientProtocolVersion; }
    const QByteArray &userSessionId() const { return m_userSessionId; }
    // Binds the connection to a session once; an empty id, the same id again
    // or another id are refused with a critical line.
    void setUserSessionId(const QByteArray &userSessionId);
    const QHostAddress &peerAddress() const { return m_peerAddress; }
    // Set while a login of the connection is under way: one at a time, so
    // that one client cannot hold every slot of a bound the server shares.
    bool isLoginUnderWay() const { return m_isLoginUnderWay; }
    void setLoginUnderWay(bool isLoginUnderWay) { m_isLoginUnderWay = isLoginUnderWay; }

    // A request of this connection is under way past its hand-over; each
    // ends with one requestFinished, which lets the messages behind wait
    // no longer.
    void requestStarted() { ++m_requestsUnderWay; }
    void requestFinished();

    // Shares a message already on its way to other clients.
    void sendToClientShared(const QSharedPointer<const OutgoingNetworkMessage> &message);
    // Closes the socket; the connection then goes as on any disconnection.
    void abort();

signals:
    void userSessionIdSet(TcpConnection *signalSender);
    // The message is valid only during the emission.
    void networkMessage(const client_server_protocol::NetworkMessage &networkMessage, TcpConnection *signalSender);
    void disconnectedFromHost(TcpConnection *signalSender);
    void isAboutToBeDestroyed(TcpConnection *connection);

public slots:
    // Sends a copy; the caller keeps its message.
    void sendToClient(const client_server_protocol::NetworkMessage &networkMessage);
    // Takes the heap message over.
    void sendToClientWithDeletion(client_server_protocol::NetworkMessage *networkMessage);

public:
    // From the socket worker, in this thread.
    void onNetworkMessageCreated(QSharedPointer<client_server_protocol::NetworkMessage> message);
    void onDisconnectedFromHost();

private:
    friend class TcpConnectionOutbox;

    void deliver(const QSharedPointer<client_server_protocol::NetworkMessage> &message);
    void queueDelivery();
    void deliverWaitingMessages();

    QByteArray m_id;
    qint32 m_clientProtocolVersion = -1;
    QByteArray m_userSessionId;
    bool m_isLoginUnderWay = false;
    // Gone already when the worker threads ended before the connection.
    QPointer<tcp_connection_impl::TcpSocketWorker> m_worker;
    // Shared with the worker, which stops reading while too many of its
    // messages wait for this thread.
    std::shared_ptr<std::atomic<int>> m_undeliveredMessages;
    // Shared with the worker, which takes long frames only once it is set.
    std::shared_ptr<std::atomic<bool>> m_isLoggedIn;
    int m_requestsUnderWay = 0;
    // Received while MaxRequestsUnderWay were under way, in arrival order;
    // still counted as undelivered.
    QList<QSharedPointer<client_server_protocol::NetworkMessage>> m_waitingMessages;
    bool m_isDeliveryQueued = false;
    // The peer left while messages waited: they go first, as the worker's
    // order has it.
    bool m_isDisconnectionWaiting = false;
    QHostAddress m_peerAddress;
    TcpConnectionOutbox *m_outbox;
    // Where the outbox keeps this connection's frames of the turn (-1: none).
    qsizetype m_outboxIndex = -1;
    // The transaction of the last turn that holds an answer for this
    // connection: a ping's answer leaves no earlier.
    qint64 m_outboxAnswerHeldUntil = 0;
};
