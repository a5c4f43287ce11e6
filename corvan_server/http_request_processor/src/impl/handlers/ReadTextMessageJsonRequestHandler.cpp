#include "ReadTextMessageJsonRequestHandler.h"

#include "client_server_protocol/SetTextMessagesReadTimestampsRequest.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *ReadTextMessageJsonRequestHandler::createRequest()
{
    qint64 textMessageId = 0;
    if (!parsePathId(&textMessageId))
        return nullptr;
    // Without timestamps the message counts as read at the current time.
    return new SetTextMessagesReadTimestampsRequest(Request::nextRequestId(), {textMessageId}, {});
}

} // namespace http_request_processor_impl
