#pragma once

#include <QList>
#include <QThread>

namespace tcp_connection_impl {

class TcpSocketWorker;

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

protected:
    void run() override;
};

// The process-wide worker threads, one per logical processor, started on
// first use. They are ended before the application object goes (a post
// routine of it), so no worker outlives the objects it uses.
const QList<TcpSocketWorkerThread *> &socketWorkerThreads();
void stopSocketWorkerThreads();

// Moves the worker to a thread drawn at random and starts it there.
void moveToRandomSocketWorkerThread(TcpSocketWorker *worker);

} // namespace tcp_connection_impl
