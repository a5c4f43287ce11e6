#pragma once

#include "SmartRunnable.h"

#include "client_server_protocol/Response.h"

#include <QObject>
#include <QThreadPool>

#include <memory>

class RequestHandler;

namespace network_message_processor_impl {

// A response built on the global thread pool from copies of what its
// handler read on the main thread, so that long hashing keeps the main
// thread free. The body runs under the pool thread's crash guard; the
// pool deletes the task after its run.
class ResponseTask : public QObject, public SmartRunnable
{
    Q_OBJECT

public:
    // The response on its way to the handler's thread. A call that never
    // runs there (the handler gone, or the event loop ended by a stop while
    // the task ran) deletes it with the call; a bare pointer would leak.
    using OwnedResponse = std::shared_ptr<std::unique_ptr<client_server_protocol::Response>>;

    // Queues the task; its response reaches the handler's finalize on the
    // handler's thread. Such a response only reads for its client: once
    // the client's connection has gone, the task is not made and the
    // handler goes, so that a client that sends requests and leaves, again
    // and again, cannot queue work on the pool without bound ahead of
    // every other client's.
    static void start(ResponseTask *task, RequestHandler *handler);
    // The same, for a handler with main-thread work left once the task is
    // done: the response reaches that member, which finalizes; a storage
    // failure in it is answered as a server error.
    template<typename Handler>
    static void start(ResponseTask *task, Handler *handler, void (Handler::*received)(client_server_protocol::Response *))
    {
        connect(task, &ResponseTask::done, handler, [handler, received](const OwnedResponse &response) {
            handler->runLaterStep([handler, received, response] { (handler->*received)(response->release()); });
        });
        QThreadPool::globalInstance()->start(task, 0);
    }

signals:
    void done(network_message_processor_impl::ResponseTask::OwnedResponse response);

protected:
    // Pool thread: reads only the task's own copies.
    virtual client_server_protocol::Response *createResponse() = 0;

private:
    void doRun() override;
};

} // namespace network_message_processor_impl
