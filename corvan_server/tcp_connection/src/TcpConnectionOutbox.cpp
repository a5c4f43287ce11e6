#include "TcpConnectionOutbox.h"

#include "TcpConnection.h"
#include "TcpOutboxQueue.h"
#include "TcpSocketWorker.h"
#include "TcpSocketWorkerThread.h"

#include "client_server_protocol/NetworkMessageType.h"
#include "client_server_protocol/Response.h"
#include "client_server_protocol/ServerErrorEvent.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <utility>

using tcp_connection_impl::TcpOutboxQueue;
using tcp_connection_impl::TcpSocketWorker;
using tcp_connection_impl::TcpSocketWorkerBatch;
using tcp_connection_impl::TcpSocketWorkerDelivery;
using tcp_connection_impl::TcpSocketWorkerThread;

TcpConnectionOutbox::TcpConnectionOutbox(QObject *parent)
    : QObject(parent)
    , m_queue(std::make_shared<TcpOutboxQueue>())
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
    // The queue closes first: the flushing thread may still hand an earlier
    // turn over, and a worker's frames must not reach its thread behind the
    // worker's deletion.
    const QList<TcpOutboxQueue::Batches> left = m_queue->close();
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.connection)
            entry.connection->m_outboxIndex = -1;
        if (entry.isLast)
            entry.worker->deleteLater();
    }
    for (const TcpOutboxQueue::Batches &batches : left) {
        for (const auto &[thread, batch] : batches) {
            for (const TcpSocketWorkerDelivery &delivery : batch) {
                if (delivery.isLast)
                    delivery.worker->deleteLater();
            }
        }
    }
}

void TcpConnectionOutbox::openTurn()
{
    m_isTurnOpen = true;
    if (!m_turnEndTimer->isActive())
        m_turnEndTimer->start();
}

void TcpConnectionOutbox::send(TcpConnection *connection, const QSharedPointer<const OutgoingNetworkMessage> &message)
{
    if (!connection->m_worker)
        return;
    using client_server_protocol::NetworkMessageType;
    const client_server_protocol::NetworkMessage &sent = message->message();
    if (sent.type() == NetworkMessageType::TcpPingResponse) {
        sendPingAnswer(connection, message);
        return;
    }
    openTurn();
    if (connection->m_outboxIndex < 0) {
        connection->m_outboxIndex = m_entries.size();
        m_entries.append(Entry{connection, connection->m_worker, {}, false});
    }
    Entry &entry = m_entries[connection->m_outboxIndex];
    entry.messages.append(message);
    // An error event stands in for the answer of a failed request; the
    // server's own requests keep their place too.
    if (sent.isResponse() || sent.isRequest() || sent.type() == NetworkMessageType::ServerErrorEvent)
        entry.hasAnswer = true;
}

void TcpConnectionOutbox::sendPingAnswer(TcpConnection *connection,
                                         const QSharedPointer<const OutgoingNetworkMessage> &message)
{
    if (connection->m_outboxIndex >= 0 && m_entries.at(connection->m_outboxIndex).hasAnswer) {
        m_entries[connection->m_outboxIndex].messages.append(message);
        return;
    }
    TcpSocketWorkerThread *thread = tcp_connection_impl::findSocketWorkerThread(connection->m_worker->thread());
    if (!thread)
        return; // The worker threads have ended: the process is going.
    m_queue->deliverBehind(connection->m_outboxAnswerHeldUntil, thread,
                           TcpSocketWorkerDelivery{connection->m_worker, {message}, false});
}

void TcpConnectionOutbox::close(TcpConnection *connection)
{
    if (connection->m_outboxIndex >= 0) {
        Entry &entry = m_entries[connection->m_outboxIndex];
        entry.connection = nullptr;
        entry.isLast = true;
        connection->m_outboxIndex = -1;
    } else if (!connection->m_worker) {
        return;
    } else if (m_isTurnOpen || !m_queue->isEmpty()) {
        // Frames of the connection may wait in an earlier turn; the worker
        // ends behind them.
        openTurn();
        m_entries.append(Entry{nullptr, connection->m_worker, {}, true});
    } else {
        connection->m_worker->deleteLater();
    }
}

void TcpConnectionOutbox::afterStored(std::function<void(bool isStored)> release)
{
    if (!m_isTurnOpen && m_waitingReleases.isEmpty() && lastStored() >= m_lastOpened) {
        release(!leansOnALostWrite());
    } else {
        openTurn();
        m_releases.append(std::move(release));
    }
}

void TcpConnectionOutbox::followWriteTransactions(qint64 lastOpened, qint64 lastReported)
{
    m_lastOpened = qMax(m_lastOpened, lastOpened);
    m_lastReported = qMax(m_lastReported, lastReported);
    m_queue->noteStored(m_lastReported);
}

std::function<bool(qint64 lastTransaction)> TcpConnectionOutbox::writeStoredHook() const
{
    return [queue = m_queue](qint64 lastTransaction) { return queue->noteStored(lastTransaction); };
}

qint64 TcpConnectionOutbox::lastStored() const
{
    return qMax(m_lastReported, m_queue->stored());
}

void TcpConnectionOutbox::onWriteTransactionOpened(qint64 transaction)
{
    m_lastOpened = qMax(m_lastOpened, transaction);
}

void TcpConnectionOutbox::onWriteTransactionRolledBack(qint64 transaction)
{
    if (transaction > m_lastReported)
        m_rolledBack.append(transaction);
}

void TcpConnectionOutbox::onWriteTransactionStored(qint64 transaction, bool isStored)
{
    if (transaction <= m_lastReported)
        return;
    m_lastReported = transaction;
    // A transaction whose opening went unheard is known from here on.
    m_lastOpened = qMax(m_lastOpened, transaction);
    if (isStored) {
        m_lastStoredReport = transaction;
    } else {
        // Nothing of a transaction taken back is read any more; unless what
        // an earlier lost one left, with nothing stored since, still is.
        if (!m_rolledBack.contains(transaction) || m_lastLost > m_lastStoredReport)
            m_lastLost = transaction;
        dropLostTurns(transaction);
    }
    m_rolledBack.removeIf([transaction](qint64 rolledBack) { return rolledBack <= transaction; });
    // The flushing thread has mostly let the frames go already.
    m_queue->noteStored(transaction);
    runReportedReleases();
}

void TcpConnectionOutbox::onTurnEnded()
{
    if (m_isTurnOpen && leansOnALostWrite()) {
        logLostTurn(loseOpenTurn());
        // Last: a release may send, which changes the turns.
        for (const std::function<void(bool)> &lost : std::exchange(m_releases, {}))
            lost(false);
    } else if (m_isTurnOpen) {
        m_isTurnOpen = false;
        const qint64 transaction = m_lastOpened;
        TcpOutboxQueue::Batches batches;
        for (Entry &entry : m_entries) {
            // The turn's end lets the connection go: its next sends start a new entry.
            if (entry.connection) {
                entry.connection->m_outboxIndex = -1;
                if (entry.hasAnswer)
                    entry.connection->m_outboxAnswerHeldUntil = transaction;
            }
            TcpSocketWorkerThread *thread = tcp_connection_impl::findSocketWorkerThread(entry.worker->thread());
            if (!thread)
                continue; // The worker threads have ended: the process is going.
            auto found = std::find_if(batches.begin(), batches.end(),
                                      [thread](const auto &batch) { return batch.first == thread; });
            if (found == batches.end()) {
                batches.append({thread, TcpSocketWorkerBatch()});
                found = batches.end() - 1;
            }
            found->second.append(TcpSocketWorkerDelivery{entry.worker, std::move(entry.messages), entry.isLast});
        }
        m_entries.clear();
        if (!m_releases.isEmpty())
            m_waitingReleases.append(Releases{transaction, std::exchange(m_releases, {})});
        if (!batches.isEmpty())
            m_queue->append(transaction, std::move(batches));
    }
    runReportedReleases();
}

void TcpConnectionOutbox::runReportedReleases()
{
    QList<std::function<void(bool)>> releases;
    // The hook may note a transaction stored between the look and the ask.
    for (;;) {
        const qint64 stored = lastStored();
        while (!m_waitingReleases.isEmpty() && m_waitingReleases.first().transaction <= stored)
            releases.append(m_waitingReleases.takeFirst().releases);
        // The queue is asked only when the awaited transaction changes: its
        // lock is held by the flushing thread while it hands turns over.
        const qint64 awaited = m_waitingReleases.isEmpty() ? 0 : m_waitingReleases.first().transaction;
        if (awaited == m_awaitedReport || m_queue->awaitReport(awaited)) {
            m_awaitedReport = awaited;
            break;
        }
    }
    // Last: a release may send, which changes the turns.
    for (const std::function<void(bool)> &ready : std::as_const(releases))
        ready(true);
}

void TcpConnectionOutbox::dropLostTurns(qint64 transaction)
{
    // Turns before the lost transaction's have left: stores are reported in
    // order, and the flushing thread lets none go past a lost one.
    qsizetype closed = 0;
    m_queue->dropLost(transaction, [&closed](TcpSocketWorkerThread *thread, const TcpSocketWorkerBatch &batch) {
        for (const TcpSocketWorkerDelivery &delivery : batch)
            closed += loseFrames(thread, delivery) ? 1 : 0;
    });
    QList<std::function<void(bool)>> releases;
    while (!m_waitingReleases.isEmpty() && m_waitingReleases.first().transaction == transaction)
        releases.append(m_waitingReleases.takeFirst().releases);
    // A turn still open, if that transaction is its last, goes too.
    if (m_isTurnOpen && m_lastOpened == transaction) {
        closed += loseOpenTurn();
        releases.append(std::exchange(m_releases, {}));
    }
    logLostTurn(closed);
    // Last: a release may send, which changes the turns.
    for (const std::function<void(bool)> &lost : std::as_const(releases))
        lost(false);
}

bool TcpConnectionOutbox::leansOnALostWrite() const
{
    return m_lastLost > 0 && m_lastOpened == m_lastLost;
}

qsizetype TcpConnectionOutbox::loseOpenTurn()
{
    m_isTurnOpen = false;
    qsizetype closed = 0;
    for (Entry &entry : m_entries) {
        if (entry.connection)
            entry.connection->m_outboxIndex = -1;
        TcpSocketWorkerThread *thread = tcp_connection_impl::findSocketWorkerThread(entry.worker->thread());
        closed += loseFrames(thread, TcpSocketWorkerDelivery{entry.worker, std::move(entry.messages), entry.isLast}) ? 1 : 0;
    }
    m_entries.clear();
    return closed;
}

void TcpConnectionOutbox::logLostTurn(qsizetype closed)
{
    if (closed > 0)
        qCritical() << "The writes of a turn could not be stored; its answers leave as failures, its events are "
                       "dropped and the"
                    << closed << "connections that were to receive them are closed, so that their clients resynchronise.";
}

bool TcpConnectionOutbox::loseFrames(TcpSocketWorkerThread *thread, const TcpSocketWorkerDelivery &delivery)
{
    if (delivery.isLast) {
        delivery.worker->deleteLater();
        return false;
    }
    // Each answer of the turn becomes a failure, which leaves ahead of the close.
    const TcpSocketWorker::Messages failures = failuresInPlaceOf(delivery.messages);
    if (thread && !failures.isEmpty())
        thread->deliver({{delivery.worker, failures, false}});
    QMetaObject::invokeMethod(delivery.worker, &TcpSocketWorker::abortConnection, Qt::QueuedConnection);
    return true;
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
