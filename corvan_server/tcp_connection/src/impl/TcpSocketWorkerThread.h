#pragma once

#include "TcpSocketWorker.h"

#include <QList>
#include <QThread>


namespace tcp_connection_impl {

// The frames of one turn for one worker; a worker whose connection has gone
// ends after writing them.
struct TcpSocketWorkerDelivery
{
    TcpSocketWorker *worker;
    TcpSocketWorker::Messages messages;
    bool isLast;
};
// The frames of one turn for the workers of one thread, each worker's together.
using TcpSocketWorkerBatch = QList<TcpSocketWorkerDelivery>;

// One of the threads that run the socket workers; its body is the event
// loop under the crash guard. Named "TcpSocketWorkerThread-<address>" so
// that logs and crash reports tell the threads apart.
class TcpSocketWorkerThread : public QThread
{
    Q_OBJECT

public:
    TcpSocketWorkerThread();
    // Ends the event loop and waits for the thread; workers still living
    // there are deleted as the thread finishes.
    ~TcpSocketWorkerThread() override;

    // Hands the batch to its workers in one queued call into this thread.
    // Safe for workers whose connections are going: their deferred deletion
    // is queued behind it.
    void deliver(TcpSocketWorkerBatch batch);

protected:
    void run() override;

private:
    // Lives in this thread and receives the batches.
    QObject *m_receiver;
};

// The process-wide worker threads, one per logical processor, started on
// first use. They are ended before the application object goes (a post
// routine of it), so no worker outlives the objects it uses.
const QList<TcpSocketWorkerThread *> &socketWorkerThreads();
void stopSocketWorkerThreads();

// The worker thread that thread is, or null when it is none (or has ended).
TcpSocketWorkerThread *findSocketWorkerThread(const QThread *thread);

// Moves the worker to a thread drawn at random and starts it there.
void moveToRandomSocketWorkerThread(TcpSocketWorker *worker);

} // namespace tcp_connection_impl
