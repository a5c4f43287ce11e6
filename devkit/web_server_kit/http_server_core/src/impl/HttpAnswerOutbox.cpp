#include "HttpAnswerOutbox.h"

#include "ServerSocketHandler.h"

#include <QObject>
#include <QThread>

#include <algorithm>

namespace http_server_core_impl {

HttpAnswerOutbox::HttpAnswerOutbox(QThread *thread) : m_thread(thread), m_receiver(new QObject)
{
    m_receiver->moveToThread(thread);
}

HttpAnswerOutbox::~HttpAnswerOutbox()
{
    // Nothing is queued to the receiver, since a queued turn holds the
    // outbox: it goes at once, from whichever thread, as a deferred
    // deletion might never run once the thread's loop is done.
    delete m_receiver;
}

void HttpAnswerOutbox::addVerdict(ServerSocketHandler *handler, bool answered)
{
    add({handler, 0, true, answered, HttpAnswer()});
}

void HttpAnswerOutbox::addAnswer(ServerSocketHandler *handler, quint64 id, HttpAnswer answer)
{
    add({handler, id, false, false, std::move(answer)});
}

void HttpAnswerOutbox::add(Item item)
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

void HttpAnswerOutbox::dropFor(const ServerSocketHandler *handler)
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

void HttpAnswerOutbox::scheduleTurn()
{
    // Posted behind what is queued for the thread already.
    QMetaObject::invokeMethod(
        m_receiver, [outbox = shared_from_this()] { outbox->takeTurn(); }, Qt::QueuedConnection);
}

void HttpAnswerOutbox::takeTurn()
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
        // Unlocked: a handler may end its connection, dropping its others.
        if (item.isVerdict)
            item.handler->onHeadVerdict(item.answered);
        else
            item.handler->onAnswerReady(item.id, std::move(item.answer));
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
