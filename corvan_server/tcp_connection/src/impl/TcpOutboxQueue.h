#pragma once

#include "TcpSocketWorkerThread.h"

#include <QList>

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>

namespace tcp_connection_impl {

// The outbox's ended turns, in order, each with the write transaction it
// waits for, handed to the socket worker threads once that transaction is
// stored: from the storage's flushing thread the moment its flush ends, or
// from the main thread when the report arrives there, whichever comes
// first. Every hand-over runs under one lock and takes the turns in order,
// so each connection's frames keep their order whichever thread hands them
// over. Thread-safe.
class TcpOutboxQueue
{
public:
    // One turn's frames, each worker thread's together.
    using Batches = QList<std::pair<TcpSocketWorkerThread *, TcpSocketWorkerBatch>>;

    // Main thread: a turn's frames, handed over at once when its
    // transaction is stored already.
    void append(qint64 transaction, Batches batches);
    // Main thread: a delivery that waits only for the turns up to this
    // transaction, put behind the last of them that still waits, or
    // handed over at once when none does; later turns stay behind it.
    void deliverBehind(qint64 transaction, TcpSocketWorkerThread *thread, TcpSocketWorkerDelivery delivery);
    // Any thread: the transactions up to this one are stored, or reported
    // lost and taken out (dropLost). True when the main thread waits for
    // the report of one of them (awaitReport).
    bool noteStored(qint64 transaction);
    // Main thread: something there waits for the report of this
    // transaction, so the next noteStored() that reaches it says so; false
    // when it is stored already (and nothing is awaited). 0: nothing waits.
    bool awaitReport(qint64 transaction);
    // The last transaction noted stored, its turns handed over; read
    // without the lock, which the flushing thread holds while it hands
    // turns over.
    qint64 stored() const { return m_storedAndHandedOver.load(std::memory_order_acquire); }
    // Main thread, when the transaction is reported lost: its turns, first
    // in the queue since those before have left, go to lose instead of the
    // workers, under the lock, so that no later turn overtakes their ends.
    void dropLost(qint64 transaction, const std::function<void(TcpSocketWorkerThread *, TcpSocketWorkerBatch &)> &lose);
    bool isEmpty() const;
    // The outbox goes: nothing is handed over any more; the turns left.
    QList<Batches> close();

private:
    struct Turn
    {
        qint64 transaction;
        Batches batches;
    };

    // With m_mutex held.
    void handOverStored();

    mutable std::mutex m_mutex;
    QList<Turn> m_turns;
    qint64 m_stored = 0;
    // m_stored once its turns are handed over.
    std::atomic<qint64> m_storedAndHandedOver = 0;
    qint64 m_awaitedReport = 0;
    bool m_isClosed = false;
};

} // namespace tcp_connection_impl
