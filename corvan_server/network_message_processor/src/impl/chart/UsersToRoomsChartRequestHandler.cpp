/*
 * Overrides startAndDeleteLater() to answer through a task: the chart is built from the engine
 * here, before the task starts, so the task gets a finished chart with the request.
 */
#include "UsersToRoomsChartRequestHandler.h"

#include "response_task/CreateUsersToRoomsChartResponseTask.h"

#include "CorvanServer.h"
#include "UsersToRoomsChartBuilder.h"

namespace network_message_processor_impl {

void UsersToRoomsChartRequestHandler::startAndDeleteLater()
{
    ResponseTask::start(new CreateUsersToRoomsChartResponseTask(
                            m_request, UsersToRoomsChartBuilder(userId(), server()->engine()).chart()),
                        this);
}

} // namespace network_message_processor_impl
