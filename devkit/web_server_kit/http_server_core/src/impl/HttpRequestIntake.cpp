#include "HttpRequestIntake.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace http_server_core_impl {

quint64 HttpRequestIntake::newConnection()
{
    const QMutexLocker locker(&m_mutex);
    return m_nextConnection++;
}

void HttpRequestIntake::add(quint64 connection, Delivery delivery)
{
    {
        const QMutexLocker locker(&m_mutex);
        std::deque<Delivery> &queue = m_waiting[connection];
        if (queue.empty())
            m_turns.push_back(connection);
        queue.push_back(std::move(delivery));
        if (m_isTurnDue)
            return;
        m_isTurnDue = true;
    }
    scheduleTurn();
}

void HttpRequestIntake::scheduleTurn()
{
    // Posted behind what is queued for the server's thread already.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [intake = shared_from_this()] { intake->takeTurn(); }, Qt::QueuedConnection);
}

void HttpRequestIntake::takeTurn()
{
    m_isInTurn = true;
    // A delivery that throws (a storage failure, caught where the event is
    // dispatched) leaves the rest, the turn's end included, to another turn:
    // no turn would be scheduled again otherwise, and no answer made later
    // handed back, for any connection.
    auto resume = qScopeGuard([this] {
        m_isInTurn = false;
        scheduleTurn();
    });
    for (int taken = 0; taken < MaxPerTurn; ++taken) {
        Delivery delivery;
        {
            const QMutexLocker locker(&m_mutex);
            if (m_turns.empty())
                break;
            const quint64 connection = m_turns.front();
            m_turns.pop_front();
            const auto queue = m_waiting.find(connection);
            delivery = std::move(queue->second.front());
            queue->second.pop_front();
            if (queue->second.empty())
                m_waiting.erase(queue);
            else
                m_turns.push_back(connection);
        }
        // Unlocked: a delivery may hand this more.
        delivery();
    }
    resume.dismiss();
    m_isInTurn = false;
    {
        // So is whatever waits when the turn's end throws.
        auto goOn = qScopeGuard([this] { scheduleTurn(); });
        if (m_turnEnd)
            m_turnEnd();
        goOn.dismiss();
    }
    {
        const QMutexLocker locker(&m_mutex);
        if (m_turns.empty()) {
            m_isTurnDue = false;
            return;
        }
    }
    scheduleTurn();
}

} // namespace http_server_core_impl
