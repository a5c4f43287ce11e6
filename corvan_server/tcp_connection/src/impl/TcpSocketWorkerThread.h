#pragma once

#include "TcpSocketWorker.h"

#include <QList>
#include <QPointer>
#include <QThread>
#include <QThreadPool>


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

// A message a worker read, or with a null message the end of its connection.
struct TcpSocketWorkerArrival
{
    QPointer<TcpConnection> connection;
    QSharedPointer<client_server_protocol::NetworkMessage> message;
};
using TcpSocketWorkerArrivals = QList<TcpSocketWorkerArrival>;

// Writes the batch in the workers' thread: the frames a worker has in
// several deliveries (turns handed over together) leave in one write, in
// their order; a worker whose connection has gone ends after its frames.
void writeSocketWorkerBatch(const TcpSocketWorkerBatch &batch);

// Hands them to their connections in the main thread, in one queued call;
// those of connections gone meanwhile are dropped.
void handArrivalsToConnections(TcpSocketWorkerArrivals arrivals);

// One of the threads that run the socket workers, or the listener's other
// sockets; its body is the event loop under the crash guard. Named
// "<kind>-<address>" ("TcpSocketWorkerThread" unless given) so that logs
// and crash reports tell the threads apart.
class TcpSocketWorkerThread : public QThread
{
    Q_OBJECT

public:
    explicit TcpSocketWorkerThread(const QString &kind = QString());
    // Ends the event loop and waits for the thread; workers still living
    // there are deleted as the thread finishes.
    ~TcpSocketWorkerThread() override;

    // Hands the batch to its workers in one queued call into this thread.
    // Safe for workers whose connections are going: their deferred deletion
    // is queued behind it.
    void deliver(TcpSocketWorkerBatch batch);
    // From this thread only: collected over the turn of its event loop and
    // handed to the main thread together when the turn ends, so the main
    // thread is woken once per turn of each worker thread, not once per
    // message.
    void arrive(TcpSocketWorkerArrival arrival);

protected:
    void run() override;

private:
    // Hands the turn's arrivals to the main thread, if there are any.
    void handOverArrivals();

    // Lives in this thread and receives the batches.
    QObject *m_receiver;
    // This thread's only.
    TcpSocketWorkerArrivals m_arrivals;
};

// The process-wide worker threads, one per logical processor, started on
// first use. They are ended before the application object goes (a post
// routine of it), so no worker outlives the objects it uses.
const QList<TcpSocketWorkerThread *> &socketWorkerThreads();
// The threads of the listener's other sockets (HTTP, event WebSockets),
// as many, started on first use and ended with them: a large request body
// streamed in one of them never holds a binary client's frames behind it.
const QList<TcpSocketWorkerThread *> &otherSocketThreads();
void stopSocketWorkerThreads();

// Where the socket workers read their large frames into messages, so that
// a frame of megabytes does not hold the other connections of its worker's
// thread; as many threads as the worker threads, started on first use and
// ended with them.
QThreadPool *socketWorkerDecodePool();

// The worker thread that thread is, or null when it is none (or has ended).
TcpSocketWorkerThread *findSocketWorkerThread(const QThread *thread);

// One of them drawn at random; the pick only spreads load.
TcpSocketWorkerThread *randomSocketWorkerThread();
TcpSocketWorkerThread *randomOtherSocketThread();

// Moves the worker to a thread drawn at random and starts it there.
void moveToRandomSocketWorkerThread(TcpSocketWorker *worker);

} // namespace tcp_connection_impl
