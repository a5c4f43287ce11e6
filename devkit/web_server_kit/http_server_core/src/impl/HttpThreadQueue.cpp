#include "HttpThreadQueue.h"

#include "ServerSocketHandler.h"

#include <QObject>
#include <QThread>

#include <algorithm>

namespace http_server_core_impl {

HttpThreadQueue::HttpThreadQueue(QThread *thread) : m_thread(thread), m_receiver(new QObject)
{
    m_receiver->moveToThread(thread);
}

HttpThreadQueue::~HttpThreadQueue()
{
    // Nothing is queued to the receiver, since a queued turn holds the
    // queue: it goes at once, from whichever thread, as a deferred
    // deletion might never run once the thread's loop is done.
    delete m_receiver;
}

void HttpThreadQueue::addVerdict(ServerSocketHandler *handler, bool answered)
{
    add({handler, Kind::Verdict, 0, answered, HttpAnswer()});
}

void HttpThreadQueue::addAnswer(ServerSocketHandler *handler, quint64 id, HttpAnswer answer)
{
    add({handler, Kind::Answer, id, false, std::move(answer)});
}

void HttpThreadQueue::addRead(ServerSocketHandler *handler)
{
    add({handler, Kind::Read, 0, false, HttpAnswer()});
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
            item.handler->onHeadVerdict(item.answered);
            break;
        case Kind::Answer:
            item.handler->onAnswerReady(item.id, std::move(item.answer));
            break;
        case Kind::Read:
            item.handler->onReadTurn();
            break;
        }
    }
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
