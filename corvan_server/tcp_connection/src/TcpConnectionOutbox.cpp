#include "TcpConnectionOutbox.h"

#include "TcpConnection.h"
#include "TcpSocketWorker.h"
#include "TcpSocketWorkerThread.h"

#include "client_server_protocol/NetworkMessageType.h"
#include "client_server_protocol/Response.h"
#include "client_server_protocol/ServerErrorEvent.h"

#include <QDebug>
#include <QTimer>
#include <QVarLengthArray>

using tcp_connection_impl::TcpSocketWorker;
using tcp_connection_impl::TcpSocketWorkerBatch;
using tcp_connection_impl::TcpSocketWorkerThread;

TcpConnectionOutbox::TcpConnectionOutbox(QObject *parent)
    : QObject(parent)
    , m_turnEndTimer(new QTimer(this))
{
    // A zero-interval timer fires once the event loop has served what was
    // posted, as the storage's COMMIT does.
    m_turnEndTimer->setSingleShot(true);
    m_turnEndTimer->setInterval(0);
    connect(m_turnEndTimer, &QTimer::timeout, this, &TcpConnectionOutbox::onTurnEnded);
}

TcpConnectionOutbox::~TcpConnectionOutbox()
{
    for (const Group &group : std::as_const(m_groups)) {
        for (const Entry &entry : group.entries) {
            if (entry.connection)
                entry.connection->m_outboxIndex = -1;
            if (entry.isLast)
                entry.worker->deleteLater();
        }
    }
}

TcpConnectionOutbox::Group &TcpConnectionOutbox::openGroup()
{
    if (m_groups.isEmpty() || m_groups.last().transaction != OpenGroup)
        m_groups.append(Group{OpenGroup, {}});
    if (!m_turnEndTimer->isActive())
        m_turnEndTimer->start();
    return m_groups.last();
}

void TcpConnectionOutbox::closeGroupToSends(Group &group)
{
    for (Entry &entry : group.entries) {
        if (entry.connection) {
            entry.connection->m_outboxIndex = -1;
            entry.connection->m_outboxHeldUntil = m_lastOpened;
            entry.connection = nullptr;
        }
    }
}

void TcpConnectionOutbox::send(TcpConnection *connection, const QSharedPointer<const OutgoingNetworkMessage> &message)
{
    if (!connection->m_worker)
        return;
    // A ping's answer reports nothing stored: it waits only for the frames
    // its connection was sent before, not for other clients' writes.
    if (connection->m_outboxIndex < 0 && connection->m_outboxHeldUntil <= m_lastReported
        && message->message().type() == client_server_protocol::NetworkMessageType::TcpPingResponse) {
        if (TcpSocketWorkerThread *thread = tcp_connection_impl::findSocketWorkerThread(connection->m_worker->thread()))
            thread->deliver({{connection->m_worker, {message}, false}});
        return;
    }
    QList<Entry> &entries = openGroup().entries;
    if (connection->m_outboxIndex < 0) {
        connection->m_outboxIndex = entries.size();
        entries.append(Entry{connection, connection->m_worker, {}, false});
    }
    entries[connection->m_outboxIndex].messages.append(message);
}

void TcpConnectionOutbox::close(TcpConnection *connection)
{
    if (connection->m_outboxIndex >= 0) {
        Entry &entry = m_groups.last().entries[connection->m_outboxIndex];
        entry.connection = nullptr;
        entry.isLast = true;
        connection->m_outboxIndex = -1;
    } else if (!connection->m_worker) {
        return;
    } else if (!m_groups.isEmpty()) {
        // Frames of the connection may wait in an earlier group; the worker
        // ends behind them.
        openGroup().entries.append(Entry{nullptr, connection->m_worker, {}, true});
    } else {
        connection->m_worker->deleteLater();
    }
}

void TcpConnectionOutbox::afterStored(std::function<void(bool isStored)> release)
{
    if (m_groups.isEmpty() && m_lastReported >= m_lastOpened)
        release(true);
    else
        openGroup().releases.append(std::move(release));
}

void TcpConnectionOutbox::followWriteTransactions(qint64 lastOpened, qint64 lastReported)
{
    m_lastOpened = qMax(m_lastOpened, lastOpened);
    m_lastReported = qMax(m_lastReported, lastReported);
}

void TcpConnectionOutbox::onWriteTransactionOpened(qint64 transaction)
{
    m_lastOpened = qMax(m_lastOpened, transaction);
}

void TcpConnectionOutbox::onWriteTransactionStored(qint64 transaction, bool isStored)
{
    if (transaction <= m_lastReported)
        return;
    m_lastReported = transaction;
    // A transaction whose opening went unheard is known from here on.
    m_lastOpened = qMax(m_lastOpened, transaction);
    if (!isStored)
        dropLostGroups(transaction);
    dispatch();
}

void TcpConnectionOutbox::onTurnEnded()
{
    if (!m_groups.isEmpty() && m_groups.last().transaction == OpenGroup) {
        closeGroupToSends(m_groups.last());
        m_groups.last().transaction = m_lastOpened;
    }
    dispatch();
}

void TcpConnectionOutbox::dropLostGroups(qint64 transaction)
{
    // Groups before the lost transaction's have left: stores are reported in
    // order. A turn still open, if that transaction is its last, goes too.
    const auto isLost = [this, transaction](const Group &group) {
        return (group.transaction == OpenGroup ? m_lastOpened : group.transaction) == transaction;
    };
    qsizetype closed = 0;
    QList<std::function<void(bool)>> releases;
    while (!m_groups.isEmpty() && isLost(m_groups.first())) {
        Group group = m_groups.takeFirst();
        releases.append(std::move(group.releases));
        for (const Entry &entry : std::as_const(group.entries)) {
            if (entry.connection)
                entry.connection->m_outboxIndex = -1;
            if (entry.isLast) {
                entry.worker->deleteLater();
            } else {
                // Each answer of the turn becomes a failure, which leaves ahead of the close.
                const TcpSocketWorker::Messages failures = failuresInPlaceOf(entry.messages);
                TcpSocketWorkerThread *thread = tcp_connection_impl::findSocketWorkerThread(entry.worker->thread());
                if (thread && !failures.isEmpty())
                    thread->deliver({{entry.worker, failures, false}});
                QMetaObject::invokeMethod(entry.worker, &TcpSocketWorker::abortConnection, Qt::QueuedConnection);
                ++closed;
            }
        }
    }
    if (closed > 0)
        qCritical() << "The writes of a turn could not be stored; its answers leave as failures, its events are "
                       "dropped and the"
                    << closed << "connections that were to receive them are closed, so that their clients resynchronise.";
    // Last: a release may send, which changes the groups.
    for (const std::function<void(bool)> &release : std::as_const(releases))
        release(false);
}

TcpSocketWorker::Messages
TcpConnectionOutbox::failuresInPlaceOf(const QList<QSharedPointer<const OutgoingNetworkMessage>> &messages)
{
    using namespace client_server_protocol;
    const ResponseError error(ResponseErrorCode::ServerError, QString::fromLatin1(StorageFailureText));
    TcpSocketWorker::Messages failures;
    for (const QSharedPointer<const OutgoingNetworkMessage> &message : messages) {
        if (!message->message().isResponse())
            continue;
        const QSharedPointer<Response> reply =
            NetworkMessage::createErrorResponse(static_cast<const Response &>(message->message()), error);
        failures.append(QSharedPointer<const OutgoingNetworkMessage>(
            new OutgoingNetworkMessage(reply ? reply->clone() : new ServerErrorEvent(error.errorText()))));
    }
    return failures;
}

void TcpConnectionOutbox::dispatch()
{
    // A handful of worker threads: a linear search beats a hash.
    QVarLengthArray<std::pair<TcpSocketWorkerThread *, TcpSocketWorkerBatch>, 16> batches;
    qsizetype dispatched = 0;
    QList<std::function<void(bool)>> releases;
    for (Group &group : m_groups) {
        if (group.transaction == OpenGroup || group.transaction > m_lastReported)
            break;
        ++dispatched;
        releases.append(std::move(group.releases));
        // A sealed group holds no connection: the turn's end let them go.
        for (Entry &entry : group.entries) {
            TcpSocketWorkerThread *thread = tcp_connection_impl::findSocketWorkerThread(entry.worker->thread());
            if (!thread)
                continue; // The worker threads have ended: the process is going.
            auto found = std::find_if(batches.begin(), batches.end(),
                                      [thread](const auto &batch) { return batch.first == thread; });
            if (found == batches.end()) {
                batches.append({thread, {}});
                found = batches.end() - 1;
            }
            found->second.append({entry.worker, std::move(entry.messages), entry.isLast});
        }
    }
    m_groups.remove(0, dispatched);
    for (auto &[thread, batch] : batches)
        thread->deliver(std::move(batch));
    // Last: a release may send, which changes the groups.
    for (const std::function<void(bool)> &release : std::as_const(releases))
        release(true);
}
