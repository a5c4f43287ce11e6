#pragma once

#include "HttpContent.h"
#include "HttpContentAbstractReader.h"

namespace http_server_core_impl {

// Reads a header block up to its empty line; serves requests and the parts
// of a multipart body.
class HttpContentHeadersReader : public HttpContentAbstractReader
{
public:
    static constexpr qint64 MaxBlockLength = 32768;

    int kind() const override { return Headers; }
    int read(QIODevice *socket) override;
    bool isFinished() const override { return m_finished; }

    HttpContent headers() const { return m_headers; }
    // The bytes of the block read so far, line ends included.
    qint64 blockLength() const { return m_total; }
    // A Content-Length or Transfer-Encoding line written so that other
    // readers may take it otherwise: blanks around its name, no blank after
    // its colon (its first character is dropped here), or a line feed
    // alone at its end (its last character is dropped here); or a
    // carriage return within any line.
    bool hasLooseFramingHeader() const { return m_hasLooseFramingHeader; }

private:
    bool m_finished = false;
    HttpContent m_headers;
    qint64 m_total = 0;
    bool m_hasLooseFramingHeader = false;
};

} // namespace http_server_core_impl
