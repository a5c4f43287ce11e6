#pragma once

#include "HttpContentAbstractBodyReader.h"
#include "HttpMultipartFormData.h"
#include "MultipartBoundaryMarkers.h"

namespace http_server_core_impl {

class HttpContentMultipartFormBodyPartReader;

// Reads a multipart/form-data body up to its final delimiter; the request's
// Content-Length is not consulted.
class HttpContentMultipartFormBodyReader : public HttpContentAbstractBodyReader
{
public:
    explicit HttpContentMultipartFormBodyReader(const QByteArray &boundary);
    ~HttpContentMultipartFormBodyReader() override;
    HttpContentMultipartFormBodyReader(const HttpContentMultipartFormBodyReader &) = delete;
    HttpContentMultipartFormBodyReader &operator=(const HttpContentMultipartFormBodyReader &) = delete;

    int read(QIODevice *socket) override;
    bool isFinished() const override { return m_finished; }
    bool finish(HttpRequestStreamReader *streamReader) override;

private:
    bool m_finished = false;
    MultipartBoundaryMarkers m_markers;
    HttpMultipartFormData m_form;
    HttpContentMultipartFormBodyPartReader *m_partReader = nullptr;
};

} // namespace http_server_core_impl
