#pragma once

#include "HttpAnswer.h"
#include "HttpServer.h"

#include <QMutex>
#include <QtGlobal>

#include <deque>
#include <memory>
#include <vector>

class QObject;
class QThread;

namespace http_server_core_impl {

class ServerSocketHandler;

// The HTTP work that waits for the connections of one thread: head
// verdicts, whole answers and the handlers of ended connections from the
// server's thread, and the reads of connections with input to take. It waits in one place, so that the
// thread is woken once for all the server's thread handed over meanwhile,
// not once per answer, and takes at most MaxPerTurn items per turn of its
// event loop: whatever else the thread serves (a binary client's frames)
// runs between two turns, however many HTTP connections are busy. Each
// connection's items in the order given. A connection that goes drops what
// still waits for it.
class HttpThreadQueue : public std::enable_shared_from_this<HttpThreadQueue>
{
public:
    static constexpr int MaxPerTurn = 16;

    // While one lives in a thread, the turns that this thread's additions
    // make due are scheduled as it goes, once per queue: the answers one
    // turn of the server's thread hands back wake each connection thread
    // once, not once for each answer that thread was quick to take.
    class WakeBatch
    {
    public:
        WakeBatch();
        ~WakeBatch();
        WakeBatch(const WakeBatch &) = delete;
        WakeBatch &operator=(const WakeBatch &) = delete;

    private:
        friend class HttpThreadQueue;
        WakeBatch *const m_outer;
        std::vector<std::shared_ptr<HttpThreadQueue>> m_queues;
    };

    explicit HttpThreadQueue(QThread *thread);
    ~HttpThreadQueue();

    QThread *thread() const { return m_thread; }

    // From the server's thread.
    void addVerdict(ServerSocketHandler *handler, HttpServer::HeadVerdict verdict);
    void addAnswer(ServerSocketHandler *handler, quint64 id, HttpAnswer answer);
    // The handler is deleted in its turn: a thousand connections that end
    // at once close their sockets a few per turn, not in one.
    void addDeletion(ServerSocketHandler *handler);
    // From the queue's thread: one read pass of the handler's input. New
    // input is read at once while this turn of the thread's event loop has
    // read fewer than MaxPerTurn so (a client that waits for each answer
    // waits for no extra turn); the rest is queued.
    void addRead(ServerSocketHandler *handler, bool isNewInput);
    // From the queue's thread, as the handler goes: nothing more reaches it.
    void dropFor(const ServerSocketHandler *handler);

private:
    enum class Kind { Verdict, Answer, Read, Deletion };
    struct Item
    {
        ServerSocketHandler *handler = nullptr;
        Kind kind = Kind::Read;
        quint64 id = 0;
        HttpServer::HeadVerdict verdict = HttpServer::HeadVerdict::ReadBody;
        HttpAnswer answer;
    };

    void add(Item item);
    // In the queue's thread.
    void takeTurn();
    void scheduleTurn();

    QThread *const m_thread;
    // Lives in the queue's thread; turns are queued to it.
    QObject *const m_receiver;
    QMutex m_mutex;
    std::deque<Item> m_items;
    bool m_isTurnDue = false;
    // The queue's thread's only.
    bool m_isTakingTurn = false;
    const std::shared_ptr<int> m_directReadsLeft = std::make_shared<int>(0);
};

} // namespace http_server_core_impl
