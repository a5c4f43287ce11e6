#pragma once

#include <QHash>
#include <QList>

#include <utility>

class CorvanServer;

namespace network_message_processor_impl {

// Handlers of one kind that run one after the other for each key of a
// server (a reader, an attachment), in the order they came: the first runs
// at once, each later one once the one before has gone. Main thread only.
template<typename Handler>
class HandlerTurns
{
public:
    // True when the handler's turn is now.
    static bool enter(Handler *handler, qint64 key)
    {
        QList<Handler *> &waiting = queues()[{handler->server(), key}];
        waiting.append(handler);
        return waiting.size() == 1;
    }

    // From the handler's destructor: the handler whose turn comes now, if
    // the leaving one had it and another waits.
    static Handler *leave(Handler *handler, qint64 key)
    {
        const auto found = queues().find({handler->server(), key});
        if (found == queues().end())
            return nullptr;
        const bool hadTurn = !found->isEmpty() && found->first() == handler;
        found->removeOne(handler);
        if (found->isEmpty()) {
            queues().erase(found);
            return nullptr;
        }
        return hadTurn ? found->first() : nullptr;
    }

private:
    static QHash<std::pair<const CorvanServer *, qint64>, QList<Handler *>> &queues()
    {
        static QHash<std::pair<const CorvanServer *, qint64>, QList<Handler *>> waiting;
        return waiting;
    }
};

} // namespace network_message_processor_impl
