/*
 * Declares a reader that is at its end from the start and counts as valid although no device is
 * ever set.
 */
#pragma once

#include "HttpResponseBodyReader.h"

namespace http_server_core_impl {

// A response without a body.
class HttpResponseEmptyBodyReader : public HttpResponseBodyReader
{
    Q_OBJECT

public:
    using HttpResponseBodyReader::HttpResponseBodyReader;

    qint64 writeTo(QIODevice *, qint64) override { return 0; }
    bool atEnd() const override { return true; }
    bool init(HttpRequestContext *context) override;
    bool isValid() const override { return true; }
};

} // namespace http_server_core_impl
