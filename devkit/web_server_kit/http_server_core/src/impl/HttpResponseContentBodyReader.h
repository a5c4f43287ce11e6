/*
 * Declares the reader that sends a body from first byte to last, inheriting its streaming
 * unchanged.
 */
#pragma once

#include "HttpResponseBodyReader.h"

namespace http_server_core_impl {

// The whole body device.
class HttpResponseContentBodyReader : public HttpResponseBodyReader
{
    Q_OBJECT

public:
    using HttpResponseBodyReader::HttpResponseBodyReader;

    bool init(HttpRequestContext *context) override;
};

} // namespace http_server_core_impl
