#include "TcpConnectionOutbox.h"

#include "TcpConnection.h"
#include "TcpSocketWorker.h"
#include "TcpSocketWorkerThread.h"

#include <QDebug>
#include <QTimer>
#include <QVarLengthArray>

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
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.connection)
            entry.connection->m_outboxIndex = -1;
        else
            entry.worker->deleteLater();
    }
}

void TcpConnectionOutbox::send(TcpConnection *connection, const QSharedPointer<const OutgoingNetworkMessage> &message)
{
    if (!connection->m_worker)
        return;
    if (connection->m_outboxIndex < 0) {
        connection->m_outboxIndex = m_entries.size();
        m_entries.append({connection, connection->m_worker, {}});
    }
    m_entries[connection->m_outboxIndex].messages.append(message);
    if (!m_turnEndTimer->isActive())
        m_turnEndTimer->start();
}

void TcpConnectionOutbox::close(TcpConnection *connection)
{
    if (connection->m_outboxIndex >= 0) {
        m_entries[connection->m_outboxIndex].connection = nullptr;
        connection->m_outboxIndex = -1;
    } else if (connection->m_worker) {
        connection->m_worker->deleteLater();
    }
}

void TcpConnectionOutbox::holdUntilCommit()
{
    m_isHeld = true;
}

void TcpConnectionOutbox::onWriteTransactionEnded(bool isCommitted)
{
    m_isHeld = false;
    if (isCommitted) {
        dispatch();
        return;
    }
    qsizetype closed = 0;
    for (const Entry &entry : std::exchange(m_entries, {})) {
        if (entry.connection) {
            entry.connection->m_outboxIndex = -1;
            entry.connection->abort();
            ++closed;
        } else {
            entry.worker->deleteLater();
        }
    }
    if (closed > 0)
        qCritical() << "The COMMIT of a turn failed; its answers and events are dropped and the" << closed
                    << "connections that were to receive them are closed, so that their clients resynchronise.";
}

void TcpConnectionOutbox::onTurnEnded()
{
    if (!m_isHeld)
        dispatch();
}

void TcpConnectionOutbox::dispatch()
{
    // A handful of worker threads: a linear search beats a hash.
    QVarLengthArray<std::pair<TcpSocketWorkerThread *, TcpSocketWorkerBatch>, 16> batches;
    for (Entry &entry : m_entries) {
        if (entry.connection)
            entry.connection->m_outboxIndex = -1;
        TcpSocketWorkerThread *thread = tcp_connection_impl::findSocketWorkerThread(entry.worker->thread());
        if (!thread)
            continue; // The worker threads have ended: the process is going.
        auto found = std::find_if(batches.begin(), batches.end(),
                                  [thread](const auto &batch) { return batch.first == thread; });
        if (found == batches.end()) {
            batches.append({thread, {}});
            found = batches.end() - 1;
        }
        found->second.append({entry.worker, std::move(entry.messages), !entry.connection});
    }
    m_entries.clear();
    for (auto &[thread, batch] : batches)
        thread->deliver(std::move(batch));
}
