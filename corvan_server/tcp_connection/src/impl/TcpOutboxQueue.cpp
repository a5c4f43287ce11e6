/*
 * Keeps the waiting turns in ascending transaction order and lets the front ones go as m_stored
 * rises. append() adds at the back, deliverBehind() can join a delivery to a waiting turn, and
 * noteStored() raises the mark; dropLost() and close() take turns out without delivering them.
 * Each holds the mutex from its check to its last step, which keeps the order across threads.
 */
#include "TcpOutboxQueue.h"

#include <QVarLengthArray>

#include <algorithm>

namespace tcp_connection_impl {

void TcpOutboxQueue::append(qint64 transaction, Batches batches)
{
    const std::lock_guard lock(m_mutex);
    if (m_isClosed)
        return;
    m_turns.append(Turn{transaction, std::move(batches)});
    handOverStored();
}

void TcpOutboxQueue::deliverBehind(qint64 transaction, TcpSocketWorkerThread *thread, TcpSocketWorkerDelivery delivery)
{
    const std::lock_guard lock(m_mutex);
    if (m_isClosed)
        return;
    // Turns are in the order of their transactions.
    auto last = std::find_if(m_turns.rbegin(), m_turns.rend(),
                             [transaction](const Turn &turn) { return turn.transaction <= transaction; });
    // With turns 5, 7 and 9 waiting, transaction 8 joins turn 7, while 4 finds none and leaves at
    // once.
    if (last == m_turns.rend()) {
        // Under the lock: no hand-over of an earlier turn can come after it.
        thread->deliver({std::move(delivery)});
        return;
    }
    Batches &batches = last->batches;
    auto found = std::find_if(batches.begin(), batches.end(),
                              [thread](const auto &batch) { return batch.first == thread; });
    if (found == batches.end())
        batches.append({thread, TcpSocketWorkerBatch{std::move(delivery)}});
    else
        found->second.append(std::move(delivery));
}

bool TcpOutboxQueue::noteStored(qint64 transaction)
{
    const std::lock_guard lock(m_mutex);
    // The hook and the report may both name a transaction; the second finds it covered and changes
    // nothing.
    if (m_isClosed || transaction <= m_stored)
        return false;
    m_stored = transaction;
    handOverStored();
    // Published only after the hand-over, so whoever reads this number through stored() knows
    // those turns have been delivered.
    m_storedAndHandedOver.store(transaction, std::memory_order_release);
    if (m_awaitedReport == 0 || transaction < m_awaitedReport)
        return false;
    // Cleared so that one wait is answered once: awaiting 5, a note of 7 returns true and the next
    // note false, unless awaitReport() is called again.
    m_awaitedReport = 0;
    return true;
}

bool TcpOutboxQueue::awaitReport(qint64 transaction)
{
    const std::lock_guard lock(m_mutex);
    // Checked under the lock that noteStored() takes, so a transaction cannot become stored
    // unnoticed between this test and the assignment below.
    if (transaction > 0 && transaction <= m_stored) {
        m_awaitedReport = 0;
        return false;
    }
    m_awaitedReport = transaction;
    return true;
}

void TcpOutboxQueue::dropLost(qint64 transaction,
                              const std::function<void(TcpSocketWorkerThread *, TcpSocketWorkerBatch &)> &lose)
{
    const std::lock_guard lock(m_mutex);
    while (!m_turns.isEmpty() && m_turns.first().transaction == transaction) {
        Turn turn = m_turns.takeFirst();
        // lose runs with the mutex held and must not call back into the queue, as the mutex is not
        // recursive.
        for (auto &[thread, batch] : turn.batches)
            lose(thread, batch);
    }
}

bool TcpOutboxQueue::isEmpty() const
{
    const std::lock_guard lock(m_mutex);
    return m_turns.isEmpty();
}

QList<TcpOutboxQueue::Batches> TcpOutboxQueue::close()
{
    const std::lock_guard lock(m_mutex);
    m_isClosed = true;
    QList<Batches> left;
    for (Turn &turn : m_turns)
        left.append(std::move(turn.batches));
    m_turns.clear();
    return left;
}

void TcpOutboxQueue::handOverStored()
{
    // One wake-up per worker thread for every turn let go together; a
    // handful of threads: a linear search beats a hash.
    QVarLengthArray<std::pair<TcpSocketWorkerThread *, TcpSocketWorkerBatch>, 16> batches;
    qsizetype handedOver = 0;
    for (Turn &turn : m_turns) {
        if (turn.transaction > m_stored)
            break;
        ++handedOver;
        for (auto &threadBatch : turn.batches) {
            TcpSocketWorkerThread *thread = threadBatch.first;
            auto found = std::find_if(batches.begin(), batches.end(),
                                      [thread](const auto &candidate) { return candidate.first == thread; });
            if (found == batches.end())
                batches.append({thread, std::move(threadBatch.second)});
            else
                found->second.append(std::move(threadBatch.second));
        }
    }
    // With m_stored at 7 and turns 5, 7 and 9, the first two go and 9 stays. A thread found in
    // both gets one batch, 5's frames ahead of 7's.
    m_turns.remove(0, handedOver);
    for (auto &[thread, batch] : batches)
        thread->deliver(std::move(batch));
}

} // namespace tcp_connection_impl
