#include "HttpResponseStreamWriter.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpResponseContentBodyReader.h"
#include "HttpResponseEmptyBodyReader.h"
#include "HttpResponseHeadersReader.h"
#include "HttpResponseRangeBodyReader.h"

#include <QSslSocket>
#include <QTcpSocket>

namespace http_server_core_impl {

HttpResponseStreamWriter::HttpResponseStreamWriter(QTcpSocket *socket, QObject *parent)
    : QObject(parent), m_socket(socket)
{
}

void HttpResponseStreamWriter::reset()
{
    if (m_context)
        m_context->deleteLater();
    if (m_bodyReader)
        m_bodyReader->deleteLater();
    if (m_headersReader)
        m_headersReader->deleteLater();
    m_context = nullptr;
    m_bodyReader = nullptr;
    m_headersReader = nullptr;
    disconnect(m_bytesWrittenConnection);
}

HttpResponseBodyReader *HttpResponseStreamWriter::createBodyReader()
{
    HttpResponse *response = m_context->response();
    HttpContent &headers = response->headers();
    // Only the writer knows how the body goes out.
    for (const char *name : {"Content-Length", "Accept-Ranges", "Transfer-Encoding", "Content-Range"})
        headers.removeHeader(QString::fromLatin1(name));

    HttpResponseBodyReader *reader = nullptr;
    const QIODevice *body = response->messageBody();
    if (!body || !body->isOpen())
        reader = new HttpResponseEmptyBodyReader(this);
    else if (HttpResponseRangeBodyReader::rangeStart(m_context) >= 0)
        reader = new HttpResponseRangeBodyReader(this);
    else
        reader = new HttpResponseContentBodyReader(this);
    if (!reader->init(m_context)) {
        reader->deleteLater();
        return nullptr;
    }
    return reader;
}

bool HttpResponseStreamWriter::startWriting(HttpRequestContext *context)
{
    if (!m_socket)
        return false;
    reset();
    if (auto *sslSocket = qobject_cast<QSslSocket *>(m_socket.data()))
        m_bytesWrittenConnection = connect(sslSocket, &QSslSocket::encryptedBytesWritten, this,
                                           &HttpResponseStreamWriter::onBytesWritten);
    else
        m_bytesWrittenConnection =
            connect(m_socket.data(), &QIODevice::bytesWritten, this, &HttpResponseStreamWriter::onBytesWritten);

    m_context = context;
    m_context->setParent(this);
    m_headOnly = context->request()->method() == HttpMethod::Head;

    m_bodyReader = createBodyReader();
    if (!m_bodyReader)
        return false;
    m_headersReader = new HttpResponseHeadersReader(this);
    if (!m_headersReader->init(m_context))
        return false;
    return write() != -1;
}

qint64 HttpResponseStreamWriter::write()
{
    if (!m_socket || !m_headersReader || !m_bodyReader)
        return -1;
    qint64 total = 0;
    if (!m_headersReader->atEnd()) {
        const qint64 written = m_headersReader->writeTo(m_socket, HeadSliceSize);
        if (written == -1)
            return -1;
        total += written;
        if (!m_headersReader->atEnd())
            return total;
    }
    if (m_headOnly || m_socket->bytesToWrite() > MaxQueuedBytes)
        return total;
    const qint64 written = m_bodyReader->writeTo(m_socket, BodySliceSize);
    if (written == -1)
        return -1;
    return total + written;
}

void HttpResponseStreamWriter::onBytesWritten(qint64 bytes)
{
    if (bytes == -1) {
        emit error();
        return;
    }
    if (!m_context)
        return;
    const qint64 written = write();
    if (written == -1) {
        emit error();
        return;
    }
    const bool bodyDone = m_headOnly || m_bodyReader->atEnd();
    if (!m_headersReader->atEnd() || !bodyDone || m_socket->bytesToWrite() > 0 || written > 0)
        return;
    const bool keepAlive = m_context->request()->headers().connection().contains(QLatin1String("Keep-Alive"),
                                                                                  Qt::CaseInsensitive);
    reset();
    emit finished(keepAlive);
}

} // namespace http_server_core_impl
