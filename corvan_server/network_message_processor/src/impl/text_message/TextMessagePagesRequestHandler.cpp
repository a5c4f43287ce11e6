/*
 * Reads the room's map of message ids to modification times from the engine before the task is
 * started, so the task gets it as input together with the request.
 */
#include "TextMessagePagesRequestHandler.h"

#include "response_task/CreateTextMessagePagesResponseTask.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"

namespace network_message_processor_impl {

void TextMessagePagesRequestHandler::startAndDeleteLater()
{
    ResponseTask::start(new CreateTextMessagePagesResponseTask(
                            m_request, server()->engine()->textMessageEngine()->textMessageIdToLastModifiedMapByRoomId(
                                           m_request.roomId())),
                        this);
}

} // namespace network_message_processor_impl
