#pragma once

#include "HttpAnswer.h"

#include <QMutex>
#include <QtGlobal>

#include <deque>
#include <memory>

class QObject;
class QThread;

namespace http_server_core_impl {

class ServerSocketHandler;

// What the server's thread hands to the connections of one thread (head
// verdicts and whole answers), waiting in one place so that the thread is
// woken once for all that came meanwhile, not once per answer, and takes
// at most MaxPerTurn of them per turn of its event loop, so that other
// work of the thread (a binary client's frames) runs between. Each
// connection's in the order given. A connection that goes drops what still
// waits for it.
class HttpAnswerOutbox : public std::enable_shared_from_this<HttpAnswerOutbox>
{
public:
    static constexpr int MaxPerTurn = 16;

    explicit HttpAnswerOutbox(QThread *thread);
    ~HttpAnswerOutbox();

    QThread *thread() const { return m_thread; }

    // From the server's thread.
    void addVerdict(ServerSocketHandler *handler, bool answered);
    void addAnswer(ServerSocketHandler *handler, quint64 id, HttpAnswer answer);
    // From the handler's thread, as it goes: nothing more reaches it.
    void dropFor(const ServerSocketHandler *handler);

private:
    struct Item
    {
        ServerSocketHandler *handler;
        quint64 id;
        bool isVerdict;
        bool answered;
        HttpAnswer answer;
    };

    void add(Item item);
    // In the outbox's thread.
    void takeTurn();
    void scheduleTurn();

    QThread *const m_thread;
    // Lives in the outbox's thread; turns are queued to it.
    QObject *const m_receiver;
    QMutex m_mutex;
    std::deque<Item> m_items;
    bool m_isTurnDue = false;
};

} // namespace http_server_core_impl
