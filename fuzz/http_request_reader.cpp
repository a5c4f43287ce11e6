// links: http_server_core qtaux_core_base
// Random bytes as one connection's input, fed whole and in random chunks to
// the request reader. The first byte picks an optional multipart request head
// (boundary B), the next two seed the chunk sizes, the rest is the stream.
#include "FeedDevice.h"
#include "FuzzSupport.h"
#include "HttpRequest.h"
#include "HttpRequestStreamReader.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QStringList>

#include <cstdint>

using http_server_core_impl::HttpRequestStreamReader;

namespace {

void checkRequest(const HttpRequest *request)
{
    check(!request->path().contains(QLatin1Char('?')));
    check(request->uri().startsWith(request->path()));
    const qint64 length = request->headers().contentLength();
    const QByteArray boundary = request->headers().multipartFormDataBoundary();
    const HttpMethod method = request->method();
    const bool hasBody = method == HttpMethod::Post || method == HttpMethod::Put || method == HttpMethod::Delete
                      || method == HttpMethod::Patch;
    if (!hasBody || !boundary.isEmpty() || length < 0)
        check(request->body().isEmpty());
    else
        check(request->body().size() == length);
    if (!hasBody || boundary.isEmpty())
        check(request->multipartFormData().parts().isEmpty());
}

// Everything announced, up to and including the first error: after an error
// the reader drops what happens to be buffered, which depends on the chunks.
QStringList run(const QByteArray &stream, quint32 random, bool chunked)
{
    FeedDevice device;
    HttpRequestStreamReader reader(&device, nullptr);
    QStringList events;
    bool stopped = false;
    QObject::connect(&reader, &HttpRequestStreamReader::httpRequestReady, [&](HttpRequest *request) {
        checkRequest(request);
        QString text = QString::number(int(request->method())) + ' ' + request->uri() + ' '
                     + QString::fromUtf8(request->headers().headersText()) + QString::fromLatin1(request->body().toHex());
        const HttpMultipartFormData form = request->multipartFormData();
        const QByteArray boundary = form.boundary().toUtf8();
        for (const HttpMultipartFormDataPart &part : form.parts()) {
            check(part.body() && part.body()->pos() == 0);
            const QByteArray content = part.body()->readAll();
            // A part ends at the first delimiter, so none can be inside it.
            check(!content.contains("\r\n--" + boundary + "\r\n"));
            check(!content.contains("\r\n--" + boundary + "--\r\n"));
            check(part.hasBody() == !content.isEmpty());
            text += " part " + QString::fromUtf8(part.headers().headersText()) + QString::fromLatin1(content.toHex());
        }
        if (!stopped)
            events.append(text);
        delete request;
    });
    QObject::connect(&reader, &HttpRequestStreamReader::error, [&] {
        if (!stopped)
            events.append(QStringLiteral("error"));
        stopped = true;
    });

    auto settle = [&] {
        for (int quiet = 0; quiet < 2;) {
            const qsizetype before = events.size();
            const qint64 available = device.bytesAvailable();
            QCoreApplication::processEvents();
            quiet = (events.size() == before && device.bytesAvailable() == available) ? quiet + 1 : 0;
        }
    };
    if (!chunked) {
        device.feed(stream);
        settle();
        return events;
    }
    for (qsizetype pos = 0; pos < stream.size();) {
        random ^= random << 13;
        random ^= random >> 17;
        random ^= random << 5;
        const qsizetype chunk = (random & 0x100) ? 1 + random % 7 : 1 + random % 97;
        device.feed(stream.mid(pos, chunk));
        pos += chunk;
        if (random & 0x200)
            settle();
    }
    settle();
    return events;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureCoreApplication("fuzz_http_request_reader");
    silenceQtMessages();
    if (size < 3)
        return 0;

    static const QByteArray heads[] = {
        QByteArray(),
        QByteArray("POST /f HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n\r\n"),
        QByteArray("PUT /f HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=B\r\n\r\n--B\r\n"),
    };
    const QByteArray stream =
        heads[data[0] % 3] + QByteArray(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
    const quint32 random = quint32(data[1]) << 8 | data[2] | 0x10000;

    // How the bytes arrive must not change what is read from them.
    check(run(stream, random, false) == run(stream, random, true));
    return 0;
}
