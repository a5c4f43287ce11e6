#include "TcpSocketWorkerThread.h"

#include "ExecutionMonitor.h"
#include "StringUtil.h"
#include "TcpSocketWorker.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <openssl/crypto.h>

namespace tcp_connection_impl {

namespace {

QList<TcpSocketWorkerThread *> threads;

} // namespace

TcpSocketWorkerThread::TcpSocketWorkerThread()
{
    setObjectName(StringUtil::shortClassNameFromFullMethodName(QString::fromLatin1(Q_FUNC_INFO))
                  + QStringLiteral("-") + QString::number(quintptr(this), 16));
}

TcpSocketWorkerThread::~TcpSocketWorkerThread()
{
    quit();
    wait();
}

void TcpSocketWorkerThread::run()
{
    ExecutionMonitor::execute([this] {
        exec();
        // The workers still here close their TLS sockets now, before this
        // thread's OpenSSL state is freed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    // A TLS error leaves per-thread state that the thread's end does not free.
    OPENSSL_thread_stop();
}

const QList<TcpSocketWorkerThread *> &socketWorkerThreads()
{
    if (threads.isEmpty()) {
        const int count = qMax(1, QThread::idealThreadCount());
        threads.reserve(count);
        for (int i = 0; i < count; ++i) {
            auto *thread = new TcpSocketWorkerThread();
            thread->start(QThread::InheritPriority);
            threads.append(thread);
        }
        qAddPostRoutine(&stopSocketWorkerThreads);
    }
    return threads;
}

void stopSocketWorkerThreads()
{
    qDeleteAll(std::exchange(threads, {}));
}

void moveToRandomSocketWorkerThread(TcpSocketWorker *worker)
{
    const QList<TcpSocketWorkerThread *> &all = socketWorkerThreads();
    // The pick only spreads load, it guards nothing.
    TcpSocketWorkerThread *thread = all.at(QRandomGenerator::global()->bounded(int(all.size())));
    worker->moveToThread(thread);
    QMetaObject::invokeMethod(worker, &TcpSocketWorker::start, Qt::AutoConnection);
}

} // namespace tcp_connection_impl
