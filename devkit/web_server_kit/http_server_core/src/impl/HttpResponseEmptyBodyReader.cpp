/*
 * Sets up a response with no body, announcing a length of zero; it needs no device and cannot
 * fail.
 */
#include "HttpResponseEmptyBodyReader.h"

#include "HttpRequestContext.h"
#include "HttpResponse.h"

namespace http_server_core_impl {

bool HttpResponseEmptyBodyReader::init(HttpRequestContext *context)
{
    context->response()->headers().setHeader(QStringLiteral("Content-Length"), QStringLiteral("0"));
    return true;
}

} // namespace http_server_core_impl
