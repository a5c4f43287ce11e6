#pragma once

#include <QMutex>
#include <QtGlobal>

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

namespace http_server_core_impl {

// What the connections' threads hand to the server's thread (whole
// requests, a connection's end), waiting in one place so that the server's
// thread takes at most MaxPerTurn of them per turn of its event loop, one
// connection's at a time in turn, each connection's in the order given.
// Between two turns the event loop runs whatever else was queued for it,
// so a thousand pipelining connections delay a binary client's message by
// one turn, not by all of their requests. Shared by the connections'
// threads; what waits is bounded by the requests each connection may have
// in flight.
class HttpRequestIntake : public std::enable_shared_from_this<HttpRequestIntake>
{
public:
    static constexpr int MaxPerTurn = 16;

    // Runs in the server's thread; must cope with its connection gone.
    using Delivery = std::function<void()>;

    // A key of its own for each connection, never used again.
    quint64 newConnection();
    // From any thread: queues the delivery behind the connection's others
    // and schedules a turn unless one is due.
    void add(quint64 connection, Delivery delivery);
    // Runs in the server's thread after each turn's deliveries, so that
    // what they made is handed on together.
    void setTurnEnd(std::function<void()> turnEnd) { m_turnEnd = std::move(turnEnd); }
    // In the server's thread: whether a turn's deliveries are running.
    bool isInTurn() const { return m_isInTurn; }

private:
    // In the server's thread.
    void takeTurn();
    void scheduleTurn();

    QMutex m_mutex;
    quint64 m_nextConnection = 0;
    // Only connections with something waiting.
    std::unordered_map<quint64, std::deque<Delivery>> m_waiting;
    // Those connections, in the order of their next turns.
    std::deque<quint64> m_turns;
    bool m_isTurnDue = false;
    // The server's thread's only.
    std::function<void()> m_turnEnd;
    bool m_isInTurn = false;
};

} // namespace http_server_core_impl
