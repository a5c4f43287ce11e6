#include "ResponseTask.h"

#include "RequestHandler.h"

#include <QThreadPool>

namespace network_message_processor_impl {

void ResponseTask::start(ResponseTask *task, RequestHandler *handler)
{
    connect(task, &ResponseTask::done, handler, &RequestHandler::finalize);
    QThreadPool::globalInstance()->start(task, 0);
}

void ResponseTask::doRun()
{
    emit done(createResponse());
}

} // namespace network_message_processor_impl
