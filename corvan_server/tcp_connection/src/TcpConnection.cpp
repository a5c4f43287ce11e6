/*
 * Passes messages between the server's main thread and the worker that owns the socket. Received
 * messages are emitted at once, or wait in order while too many requests are under way;
 * requestFinished then queues another delivery. Sent messages go to the outbox, and orders to the
 * worker are queued calls into its thread. Two atomics are shared with the worker: the count of
 * undelivered messages and the login flag.
 */
#include "TcpConnection.h"

#include "ByteArrayUtil.h"
#include "TcpConnectionOutbox.h"
#include "TcpSocketWorker.h"
#include "TcpSocketWorkerThread.h"

#include <QScopeGuard>
#include <QTcpSocket>

#include <utility>

using client_server_protocol::NetworkMessage;
using tcp_connection_impl::TcpSocketWorker;

TcpConnection::TcpConnection(QTcpSocket *socket, TcpConnectionOutbox *outbox, QObject *parent)
    : QObject(parent)
    , m_id(ByteArrayUtil::generateRandomBytes(IdSize))
    , m_peerAddress(socket->peerAddress())
    , m_outbox(outbox)
{
    // What this thread needs from the socket and the worker is fetched before the move, after
    // which they belong to another thread.
    auto *worker = new TcpSocketWorker(socket, this);
    m_worker = worker;
    m_undeliveredMessages = worker->undeliveredMessages();
    m_isLoggedIn = worker->isLoggedIn();
    tcp_connection_impl::moveToRandomSocketWorkerThread(worker);
    qDebug() << "TcpConnection created";
}

TcpConnection::~TcpConnection()
{
    // Emitted while the object is still whole, so receivers can read its id and session. The
    // outbox then drops its pointer to the connection, and lets the worker end behind the frames
    // still waiting.
    emit isAboutToBeDestroyed(this);
    m_outbox->close(this);
    qDebug() << "TcpConnection destroyed";
}

void TcpConnection::setUserSessionId(const QByteArray &userSessionId)
{
    if (userSessionId.isEmpty()) {
        qCritical() << "The userSessionId is empty.";
        return;
    }
    if (userSessionId == m_userSessionId) {
        qCritical() << "The userSessionId is already set to this value.";
        return;
    }
    if (!m_userSessionId.isEmpty()) {
        qCritical() << "Attempt to change an already set m_userSessionId.";
        return;
    }
    m_userSessionId = userSessionId;
    // The worker may take long frames before any receiver of the signal below has run.
    m_isLoggedIn->store(true);
    emit userSessionIdSet(this);
}

void TcpConnection::sendToClientShared(const QSharedPointer<const OutgoingNetworkMessage> &message)
{
    m_outbox->send(this, message);
}

void TcpConnection::abort()
{
    if (m_worker)
        QMetaObject::invokeMethod(m_worker, &TcpSocketWorker::abortConnection, Qt::QueuedConnection);
}

void TcpConnection::sendToClient(const NetworkMessage &networkMessage)
{
    sendToClientWithDeletion(networkMessage.clone());
}

void TcpConnection::sendToClientWithDeletion(NetworkMessage *networkMessage)
{
    if (networkMessage)
        m_outbox->send(this, QSharedPointer<const OutgoingNetworkMessage>::create(networkMessage));
}

void TcpConnection::onNetworkMessageCreated(QSharedPointer<NetworkMessage> message)
{
    // A waiting message holds back new ones even when a request slot is free. If message 6 waits
    // for its queued delivery when 7 arrives, 7 would otherwise overtake it.
    if (m_requestsUnderWay >= MaxRequestsUnderWay || !m_waitingMessages.isEmpty()) {
        // Logged only for the first message of a backlog, not for each one behind it.
        if (m_waitingMessages.isEmpty())
            qDebug() << "Messages wait behind" << m_requestsUnderWay << "requests under way; peer:"
                     << m_peerAddress.toString();
        m_waitingMessages.append(message);
        return;
    }
    deliver(message);
}

void TcpConnection::onDisconnectedFromHost()
{
    if (!m_waitingMessages.isEmpty()) {
        m_isDisconnectionWaiting = true;
        return;
    }
    emit disconnectedFromHost(this);
}

void TcpConnection::requestFinished()
{
    // Needs a requestStarted before it: an unmatched call would take the count below zero and let
    // more than MaxRequestsUnderWay through.
    --m_requestsUnderWay;
    if (!m_waitingMessages.isEmpty())
        queueDelivery();
}

void TcpConnection::deliver(const QSharedPointer<NetworkMessage> &message)
{
    // Counted down even when a receiver throws, or a worker paused at the
    // bound would wait for this message for good. Only the count's way down
    // through half the bound wakes it; the wake is queued behind the pause.
    // The worker reads on behind an attach request once it has been taken.
    const bool isAttach = message->type() == client_server_protocol::NetworkMessageType::InitConnectionRequest;
    const auto countDown = qScopeGuard([this, isAttach] {
        // fetch_sub returns the count before the subtraction. With a bound of 64, say, the step
        // from 33 to 32 wakes the worker, and no other step down does.
        if (m_undeliveredMessages->fetch_sub(1) == TcpSocketWorker::MaxUndeliveredMessages / 2 + 1 && m_worker)
            QMetaObject::invokeMethod(m_worker, &TcpSocketWorker::resumeReading, Qt::QueuedConnection);
        if (isAttach && m_worker)
            QMetaObject::invokeMethod(m_worker, &TcpSocketWorker::onAttachTaken, Qt::QueuedConnection);
    });
    emit networkMessage(*message, this);
}

void TcpConnection::queueDelivery()
{
    // Never from within the caller's stack: a handler may be finishing.
    if (!std::exchange(m_isDeliveryQueued, true))
        QMetaObject::invokeMethod(this, &TcpConnection::deliverWaitingMessages, Qt::QueuedConnection);
}

void TcpConnection::deliverWaitingMessages()
{
    // Cleared first, so that a request finishing during the loop can queue another turn.
    m_isDeliveryQueued = false;
    // A receiver that throws leaves the rest to a later turn, not to a
    // request that may never come.
    const auto goOn = qScopeGuard([this] {
        // After a loop that ran to its end one of these conditions is false, so this queues a turn
        // only when the delivery broke off.
        if (m_requestsUnderWay < MaxRequestsUnderWay && !m_waitingMessages.isEmpty())
            queueDelivery();
    });
    // The count is read anew each time, since a receiver may start a request. The message leaves
    // the list before its delivery, so one whose receiver throws is not delivered twice.
    while (m_requestsUnderWay < MaxRequestsUnderWay && !m_waitingMessages.isEmpty())
        deliver(m_waitingMessages.takeFirst());
    // The flag is cleared before the emission, so a postponed disconnection is reported once.
    if (m_waitingMessages.isEmpty() && std::exchange(m_isDisconnectionWaiting, false))
        emit disconnectedFromHost(this);
}
