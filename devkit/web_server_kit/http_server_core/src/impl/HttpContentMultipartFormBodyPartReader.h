#pragma once

#include "HttpContent.h"
#include "HttpContentAbstractReader.h"
#include "MultipartBoundaryMarkers.h"

class HttpMultipartFormDataPart;

namespace http_server_core_impl {

// Reads one part: its header block, then its content.
class HttpContentMultipartFormBodyPartReader : public HttpContentAbstractReader
{
public:
    explicit HttpContentMultipartFormBodyPartReader(const MultipartBoundaryMarkers &markers);
    ~HttpContentMultipartFormBodyPartReader() override;
    HttpContentMultipartFormBodyPartReader(const HttpContentMultipartFormBodyPartReader &) = delete;
    HttpContentMultipartFormBodyPartReader &operator=(const HttpContentMultipartFormBodyPartReader &) = delete;

    int kind() const override { return Body; }
    int read(QIODevice *socket) override;
    bool isFinished() const override { return m_finished; }

    bool isLastPart() const { return m_lastPart; }
    void reset();
    bool takePart(HttpMultipartFormDataPart *part);

private:
    MultipartBoundaryMarkers m_markers;
    HttpContent m_headers;
    bool m_finished = false;
    bool m_lastPart = false;
    HttpContentAbstractReader *m_reader = nullptr;
};

} // namespace http_server_core_impl
