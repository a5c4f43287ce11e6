#include "ResponseTask.h"

#include "RequestHandler.h"

#include <QScopeGuard>
#include <QThreadPool>

namespace network_message_processor_impl {

void ResponseTask::start(ResponseTask *task, RequestHandler *handler)
{
    connect(task, &ResponseTask::done, handler,
            [handler](const OwnedResponse &response) { handler->finalize(response->release()); });
    QThreadPool::globalInstance()->start(task, 0);
}

void ResponseTask::doRun()
{
    // A body that the crash guard stops still lets its handler go: the
    // handler logs the missing response and deletes itself.
    const auto response = std::make_shared<std::unique_ptr<client_server_protocol::Response>>();
    const auto answer = qScopeGuard([&] { emit done(response); });
    response->reset(createResponse());
}

} // namespace network_message_processor_impl
