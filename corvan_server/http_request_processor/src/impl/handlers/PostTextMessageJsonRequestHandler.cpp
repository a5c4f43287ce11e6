/*
 * Creates a message in the room named in the path, with parent 0 as it replies to none.
 */
#include "PostTextMessageJsonRequestHandler.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *PostTextMessageJsonRequestHandler::createRequest()
{
    qint64 roomId = 0;
    if (!parsePathId(&roomId))
        return nullptr;
    return createTextMessageRequest(roomId, 0);
}

} // namespace http_request_processor_impl
