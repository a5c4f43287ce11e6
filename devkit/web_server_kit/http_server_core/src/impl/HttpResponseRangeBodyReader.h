#pragma once

#include "HttpResponseBodyReader.h"

namespace http_server_core_impl {

// The body device from the start offset of the request's Range header to
// its end.
class HttpResponseRangeBodyReader : public HttpResponseBodyReader
{
    Q_OBJECT

public:
    using HttpResponseBodyReader::HttpResponseBodyReader;

    bool init(HttpRequestContext *context) override;

    // The start offset asked for, or -1 when the request is not a range
    // request this server serves.
    static qint64 rangeStart(HttpRequestContext *context);
};

} // namespace http_server_core_impl
