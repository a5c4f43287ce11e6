/*
 * Builds the request that deletes one message, its id taken from the path; an id that does not
 * parse gives no request.
 */
#include "DeleteTextMessageJsonRequestHandler.h"

#include "client_server_protocol/DeleteTextMessageRequest.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *DeleteTextMessageJsonRequestHandler::createRequest()
{
    qint64 textMessageId = 0;
    if (!parsePathId(&textMessageId))
        return nullptr;
    return new DeleteTextMessageRequest(Request::nextRequestId(), textMessageId);
}

} // namespace http_request_processor_impl
