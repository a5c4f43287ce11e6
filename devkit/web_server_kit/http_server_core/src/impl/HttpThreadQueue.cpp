#include "HttpThreadQueue.h"

#include "ServerSocketHandler.h"

#include <QAbstractEventDispatcher>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <utility>

namespace http_server_core_impl {

namespace {

thread_local HttpThreadQueue::WakeBatch *httpThreadQueueWakeBatch = nullptr;

} // namespace

HttpThreadQueue::WakeBatch::WakeBatch() : m_outer(httpThreadQueueWakeBatch)
{
    httpThreadQueueWakeBatch = this;
}

HttpThreadQueue::WakeBatch::~WakeBatch()
{
    httpThreadQueueWakeBatch = m_outer;
    for (const std::shared_ptr<HttpThreadQueue> &queue : m_queues)
        queue->scheduleTurn();
}

HttpThreadQueue::HttpThreadQueue(QThread *thread) : m_thread(thread), m_receiver(new QObject)
{
    m_receiver->moveToThread(thread);
    // Each turn of the thread's event loop gets its own direct reads; made
    // in the thread, where its dispatcher lives. Without the signal every
    // read is queued.
    // The budget, not the queue, is shared with the hook: the queue may go
    // from another thread while the loop runs on.
    QMetaObject::invokeMethod(m_receiver, [receiver = m_receiver, budget = m_directReadsLeft] {
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, receiver,
                             [budget] { *budget = MaxPerTurn; });
    });
}

HttpThreadQueue::~HttpThreadQueue()
{
    // Handlers whose turn never came (the thread's loop is done) go now;
    // each drops its other items as it goes.
    std::deque<Item> left = std::exchange(m_items, {});
    for (Item &item : left) {
        if (item.kind == Kind::Deletion)
            delete item.handler;
    }
    // Nothing is queued to the receiver, since a queued turn holds the
    // queue: it goes at once, from whichever thread, as a deferred
    // deletion might never run once the thread's loop is done.
    delete m_receiver;
}

void HttpThreadQueue::addVerdict(ServerSocketHandler *handler, HttpServer::HeadVerdict verdict)
{
    add({handler, Kind::Verdict, 0, verdict, HttpAnswer()});
}

void HttpThreadQueue::addAnswer(ServerSocketHandler *handler, quint64 id, HttpAnswer answer)
{
    add({handler, Kind::Answer, id, HttpServer::HeadVerdict::ReadBody, std::move(answer)});
}

void HttpThreadQueue::addDeletion(ServerSocketHandler *handler)
{
    add({handler, Kind::Deletion, 0, HttpServer::HeadVerdict::ReadBody, HttpAnswer()});
}

void HttpThreadQueue::addRead(ServerSocketHandler *handler, bool isNewInput)
{
    if (isNewInput && !m_isTakingTurn && *m_directReadsLeft > 0) {
        --*m_directReadsLeft;
        handler->onReadTurn();
        return;
    }
    add({handler, Kind::Read, 0, HttpServer::HeadVerdict::ReadBody, HttpAnswer()});
}

void HttpThreadQueue::add(Item item)
{
    {
        const QMutexLocker locker(&m_mutex);
        m_items.push_back(std::move(item));
        if (m_isTurnDue)
            return;
        m_isTurnDue = true;
    }
    // The turn is due from here on, so no other addition schedules it.
    if (WakeBatch *batch = httpThreadQueueWakeBatch) {
        batch->m_queues.push_back(shared_from_this());
        return;
    }
    scheduleTurn();
}

void HttpThreadQueue::dropFor(const ServerSocketHandler *handler)
{
    std::deque<Item> dropped;
    {
        const QMutexLocker locker(&m_mutex);
        const auto kept = std::stable_partition(m_items.begin(), m_items.end(),
                                                [handler](const Item &item) { return item.handler != handler; });
        std::move(kept, m_items.end(), std::back_inserter(dropped));
        m_items.erase(kept, m_items.end());
    }
    // Their devices close here, unlocked.
}

void HttpThreadQueue::scheduleTurn()
{
    // Posted behind what is queued for the thread already.
    QMetaObject::invokeMethod(
        m_receiver, [queue = shared_from_this()] { queue->takeTurn(); }, Qt::QueuedConnection);
}

void HttpThreadQueue::takeTurn()
{
    m_isTakingTurn = true;
    for (int taken = 0; taken < MaxPerTurn; ++taken) {
        Item item;
        {
            const QMutexLocker locker(&m_mutex);
            if (m_items.empty())
                break;
            item = std::move(m_items.front());
            m_items.pop_front();
        }
        // Unlocked: a handler may queue more.
        switch (item.kind) {
        case Kind::Verdict:
            item.handler->onHeadVerdict(item.verdict);
            break;
        case Kind::Answer:
            item.handler->onAnswerReady(item.id, std::move(item.answer));
            break;
        case Kind::Read:
            item.handler->onReadTurn();
            break;
        case Kind::Deletion:
            delete item.handler;
            break;
        }
    }
    m_isTakingTurn = false;
    {
        const QMutexLocker locker(&m_mutex);
        if (m_items.empty()) {
            m_isTurnDue = false;
            return;
        }
    }
    scheduleTurn();
}

} // namespace http_server_core_impl
