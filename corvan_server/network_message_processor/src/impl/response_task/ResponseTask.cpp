#include "ResponseTask.h"

#include "RequestHandler.h"
#include "TcpConnection.h"

#include <QScopeGuard>
#include <QThreadPool>

namespace network_message_processor_impl {

void ResponseTask::start(ResponseTask *task, RequestHandler *handler)
{
    connect(task, &ResponseTask::done, handler,
            [handler](const OwnedResponse &response) { handler->finalize(response->release()); });
    // Only a request that came over a connection has one to lose; a task
    // already running ends unheard.
    const auto dropForGoneClient = [handler, id = task->id()] {
        SmartRunnable::cancel(id);
        handler->deleteLater();
    };
    if (!handler->connectionId().isEmpty()) {
        if (TcpConnection *connection = handler->tcpConnection())
            connect(connection, &QObject::destroyed, handler, dropForGoneClient);
        else
            dropForGoneClient();
    }
    QThreadPool::globalInstance()->start(task, 0);
}

void ResponseTask::doRun()
{
    // A body that the crash guard stops still lets its handler go: the
    // handler logs the missing response and answers a server error.
    const auto response = std::make_shared<std::unique_ptr<client_server_protocol::Response>>();
    const auto answer = qScopeGuard([&] { emit done(response); });
    response->reset(createResponse());
}

} // namespace network_message_processor_impl
