#include "DeleteServerCrashReportsRequestHandler.h"

#include "ApplicationLogger.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *DeleteServerCrashReportsRequestHandler::handle()
{
    ApplicationLogger::instance()->deleteCrashReports();
    return new DeleteServerCrashReportsResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
