#include "TcpSocketWorkerThread.h"

#include "DataLayerException.h"
#include "ExecutionMonitor.h"
#include "StringUtil.h"
#include "TcpConnection.h"
#include "TcpSocketWorker.h"
#include "ThreadHeapRelease.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDebug>
#include <QRandomGenerator>
#include <QSet>

#include <openssl/crypto.h>

#include <algorithm>
#include <vector>

namespace tcp_connection_impl {

namespace {

QList<TcpSocketWorkerThread *> threads;
QList<TcpSocketWorkerThread *> otherThreads;
// Joins its threads; their last hand-overs go to workers that are gone or
// going. The pool itself stays, for a worker thread that asks late.
void stopSocketWorkerDecodePool()
{
    socketWorkerDecodePool()->waitForDone();
}

} // namespace

TcpSocketWorkerThread::TcpSocketWorkerThread(const QString &kind)
    : m_receiver(new QObject())
{
    setObjectName((kind.isEmpty() ? StringUtil::shortClassNameFromFullMethodName(QString::fromLatin1(Q_FUNC_INFO))
                                  : kind)
                  + QStringLiteral("-") + QString::number(quintptr(this), 16));
    m_receiver->moveToThread(this);
    ThreadHeapRelease::watch(m_receiver);
}

TcpSocketWorkerThread::~TcpSocketWorkerThread()
{
    quit();
    wait();
    // Batches that never ran go with it.
    delete m_receiver;
}

void TcpSocketWorkerThread::deliver(TcpSocketWorkerBatch batch)
{
    QMetaObject::invokeMethod(m_receiver, [batch = std::move(batch)] { writeSocketWorkerBatch(batch); },
                              Qt::QueuedConnection);
}

void TcpSocketWorkerThread::arrive(TcpSocketWorkerArrival arrival)
{
    // Handed over when the loop's turn ends (handOverArrivals).
    m_arrivals.append(std::move(arrival));
}

void TcpSocketWorkerThread::handOverArrivals()
{
    if (!m_arrivals.isEmpty())
        handArrivalsToConnections(std::exchange(m_arrivals, {}));
}

void writeSocketWorkerBatch(const TcpSocketWorkerBatch &batch)
{
    // Each worker writes right after its last delivery of the batch: its
    // buffer is written and emptied before the next worker's fills, so a
    // large batch neither holds every connection's frames at once nor keeps
    // the first clients waiting for the last.
    const qsizetype count = batch.size();
    std::vector<bool> isWorkersLast(size_t(count), false);
    QSet<const TcpSocketWorker *> seen;
    for (qsizetype i = count - 1; i >= 0; --i) {
        const TcpSocketWorker *worker = batch.at(i).worker;
        bool isSeen = false;
        if (count <= 16) {
            // A handful of deliveries is searched, not hashed.
            isSeen = std::any_of(batch.cbegin() + i + 1, batch.cend(),
                                 [worker](const TcpSocketWorkerDelivery &later) { return later.worker == worker; });
        } else {
            isSeen = seen.contains(worker);
            seen.insert(worker);
        }
        isWorkersLast[size_t(i)] = !isSeen;
    }
    for (qsizetype i = 0; i < count; ++i) {
        const TcpSocketWorkerDelivery &delivery = batch.at(i);
        delivery.worker->queueForClient(delivery.messages);
        if (isWorkersLast[size_t(i)] || delivery.isLast)
            delivery.worker->flushOutBuffer();
        if (delivery.isLast)
            delete delivery.worker;
    }
}

void handArrivalsToConnections(TcpSocketWorkerArrivals arrivals)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [arrivals = std::move(arrivals)] {
            for (const TcpSocketWorkerArrival &arrival : arrivals) {
                // A handler may have closed a connection of a later arrival.
                TcpConnection *connection = arrival.connection.data();
                if (!connection)
                    continue;
                // A storage failure while one message is served leaves the
                // others of the batch to be served.
                try {
                    if (arrival.message)
                        connection->onNetworkMessageCreated(arrival.message);
                    else
                        connection->onDisconnectedFromHost();
                } catch (const DataLayerException &exception) {
                    qCritical() << exception.toString();
                }
            }
        },
        Qt::QueuedConnection);
}

void TcpSocketWorkerThread::run()
{
    // The turn's arrivals leave before the loop sleeps, or at the start of
    // the next turn when posted events kept it from sleeping. An event
    // posted to this thread instead would wake its own loop once more
    // through the event pipe for every turn that read a frame.
    QAbstractEventDispatcher *dispatcher = eventDispatcher();
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, m_receiver, [this] { handOverArrivals(); },
            Qt::DirectConnection);
    connect(dispatcher, &QAbstractEventDispatcher::awake, m_receiver, [this] { handOverArrivals(); },
            Qt::DirectConnection);
    ExecutionMonitor::execute([this] {
        exec();
        // The workers still here close their TLS sockets now, before this
        // thread's OpenSSL state is freed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    // A TLS error leaves per-thread state that the thread's end does not free.
    OPENSSL_thread_stop();
}

namespace {

void startSocketThreads(QList<TcpSocketWorkerThread *> &list, const QString &kind)
{
    const int count = qMax(1, QThread::idealThreadCount());
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto *thread = new TcpSocketWorkerThread(kind);
        thread->start(QThread::InheritPriority);
        list.append(thread);
    }
    // The first set to start ends both with the application.
    if (threads.isEmpty() != otherThreads.isEmpty())
        qAddPostRoutine(&stopSocketWorkerThreads);
}

} // namespace

const QList<TcpSocketWorkerThread *> &socketWorkerThreads()
{
    if (threads.isEmpty())
        startSocketThreads(threads, QString());
    return threads;
}

const QList<TcpSocketWorkerThread *> &otherSocketThreads()
{
    // Cut to 15 characters by the system: "HttpSocketThrea".
    if (otherThreads.isEmpty())
        startSocketThreads(otherThreads, QStringLiteral("HttpSocketThread"));
    return otherThreads;
}

void stopSocketWorkerThreads()
{
    qDeleteAll(std::exchange(threads, {}));
    qDeleteAll(std::exchange(otherThreads, {}));
}

QThreadPool *socketWorkerDecodePool()
{
    // Worker threads ask at once: made by the first, under the static's guard.
    static QThreadPool *const pool = [] {
        auto *created = new QThreadPool();
        // Its threads take the name, which the system cuts to 15 characters.
        created->setObjectName(QStringLiteral("FrameDecodePool"));
        created->setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
        qAddPostRoutine(&stopSocketWorkerDecodePool);
        return created;
    }();
    return pool;
}

TcpSocketWorkerThread *findSocketWorkerThread(const QThread *thread)
{
    for (TcpSocketWorkerThread *candidate : std::as_const(threads)) {
        if (candidate == thread)
            return candidate;
    }
    return nullptr;
}

TcpSocketWorkerThread *randomSocketWorkerThread()
{
    const QList<TcpSocketWorkerThread *> &all = socketWorkerThreads();
    return all.at(QRandomGenerator::global()->bounded(int(all.size())));
}

TcpSocketWorkerThread *randomOtherSocketThread()
{
    const QList<TcpSocketWorkerThread *> &all = otherSocketThreads();
    return all.at(QRandomGenerator::global()->bounded(int(all.size())));
}

void moveToRandomSocketWorkerThread(TcpSocketWorker *worker)
{
    worker->moveToThread(randomSocketWorkerThread());
    QMetaObject::invokeMethod(worker, &TcpSocketWorker::start, Qt::AutoConnection);
}

} // namespace tcp_connection_impl
