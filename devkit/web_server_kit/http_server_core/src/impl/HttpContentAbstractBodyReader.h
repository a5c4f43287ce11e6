#pragma once

#include "HttpContentAbstractReader.h"

namespace http_server_core_impl {

class HttpRequestStreamReader;

class HttpContentAbstractBodyReader : public HttpContentAbstractReader
{
public:
    int kind() const override { return Body; }
    // Hands the finished body to the stream reader's request data; false
    // while the body is not finished.
    virtual bool finish(HttpRequestStreamReader *streamReader) = 0;
};

} // namespace http_server_core_impl
