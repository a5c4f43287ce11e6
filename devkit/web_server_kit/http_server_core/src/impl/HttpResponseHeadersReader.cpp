#include "HttpResponseHeadersReader.h"

#include "HttpRequestContext.h"
#include "HttpResponse.h"

#include <QBuffer>

namespace http_server_core_impl {

HttpResponseHeadersReader::HttpResponseHeadersReader(QObject *parent)
    : HttpResponseAbstractReader(parent), m_source(this)
{
}

bool HttpResponseHeadersReader::init(HttpRequestContext *context)
{
    auto *buffer = new QBuffer(this);
    if (!buffer->open(QIODevice::ReadWrite))
        return false;
    const HttpResponse *response = context->response();
    // Trimming makes the head end in exactly one empty line, whatever the
    // last header value ends with.
    const QByteArray pieces[] = {response->statusLine().trimmed() + "\r\n",
                                 response->headers().headersText().trimmed() + "\r\n", "\r\n"};
    for (const QByteArray &piece : pieces) {
        if (buffer->write(piece) != piece.size())
            return false;
    }
    setDevice(buffer);
    return buffer->seek(0);
}

} // namespace http_server_core_impl
