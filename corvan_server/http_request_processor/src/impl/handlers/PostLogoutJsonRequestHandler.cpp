/*
 * Makes a logout request that carries nothing but its own id; the session to end is not named
 * here.
 */
#include "PostLogoutJsonRequestHandler.h"

using namespace client_server_protocol;

namespace http_request_processor_impl {

Request *PostLogoutJsonRequestHandler::createRequest()
{
    return new LogoutRequest(Request::nextRequestId());
}

} // namespace http_request_processor_impl
