/*
 * Answers at once from the identity the handler already holds, without a protocol request; the
 * session id goes out as hex.
 */
#include "GetStatusJsonRequestHandler.h"

namespace http_request_processor_impl {

void GetStatusJsonRequestHandler::start()
{
    finish(JsonResponse(QJsonObject{{QStringLiteral("userId"), userId()},
                                    {QStringLiteral("userSessionId"), QString::fromLatin1(userSessionId().toHex())}}));
}

} // namespace http_request_processor_impl
