#include "DeleteServerCrashReportsRequestHandler.h"

#include "ApplicationLogger.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *DeleteServerCrashReportsRequestHandler::handle()
{
    // A report that stays is still listed: the administrator is told so.
    if (!ApplicationLogger::instance()->deleteCrashReports())
        return new DeleteServerCrashReportsResponse(m_request.requestId(),
                                                    ResponseError(QStringLiteral("Cannot delete every crash report")));
    return new DeleteServerCrashReportsResponse(m_request.requestId(), ResponseError());
}

} // namespace network_message_processor_impl
