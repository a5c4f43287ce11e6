#include "HttpRequestStreamReader.h"

#include "HttpContentDefinedSizeBodyReader.h"
#include "HttpContentHeadersReader.h"
#include "HttpContentMultipartFormBodyReader.h"
#include "HttpContentRequestLineReader.h"
#include "HttpRequest.h"
#include "HttpRequestData.h"

#include <QDebug>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace http_server_core_impl {

HttpRequestStreamReader::HttpRequestStreamReader(QIODevice *socket, QObject *parent)
    : QObject(parent),
      m_socket(socket),
      m_data(new HttpRequestData),
      m_reader(new HttpContentRequestLineReader),
      m_maxMultipartParts(HttpContentMultipartFormBodyReader::MaxParts),
      m_maxMultipartBodyBytes(HttpContentMultipartFormBodyReader::MaxBodyBytes)
{
    connect(m_socket, &QIODevice::readyRead, this, &HttpRequestStreamReader::onTcpSocketReadyRead);
    // The bytes that told the connection apart as HTTP are already waiting.
    scheduleReadIfBuffered();
}

HttpRequestStreamReader::~HttpRequestStreamReader()
{
    delete m_reader;
    delete m_data;
}

void HttpRequestStreamReader::setMultipartLimits(int maxParts, qint64 maxBodyBytes)
{
    m_maxMultipartParts = maxParts;
    m_maxMultipartBodyBytes = maxBodyBytes;
}

void HttpRequestStreamReader::scheduleReadIfBuffered()
{
    if (m_socket && m_socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &HttpRequestStreamReader::onTcpSocketReadyRead);
}

void HttpRequestStreamReader::reset()
{
    delete m_reader;
    delete m_data;
    m_data = new HttpRequestData;
    m_reader = new HttpContentRequestLineReader;
}

void HttpRequestStreamReader::takeErrorPath()
{
    if (m_socket)
        m_socket->readAll();
    reset();
    emit error();
}

void HttpRequestStreamReader::refuseTooLarge()
{
    qWarning().noquote() << QStringLiteral("Multipart body refused: more than %1 parts or %2 bytes")
                                .arg(m_maxMultipartParts)
                                .arg(m_maxMultipartBodyBytes);
    // Without headers the answer closes the connection.
    auto *request = new HttpRequest(qobject_cast<QTcpSocket *>(m_socket), m_data->method, m_data->uri,
                                    HttpContent(), QByteArray(), HttpMultipartFormData());
    // The parts read so far go now, with their files.
    delete m_reader;
    m_reader = nullptr;
    delete m_data;
    m_data = new HttpRequestData;
    if (m_socket)
        m_socket->readAll();
    emit payloadTooLarge(request);
}

bool HttpRequestStreamReader::readOk(int result)
{
    if (result == HttpContentAbstractReader::Ok)
        return true;
    if (result == HttpContentAbstractReader::PayloadTooLarge)
        refuseTooLarge();
    else
        takeErrorPath();
    return false;
}

HttpContentAbstractReader *HttpRequestStreamReader::bodyReader() const
{
    switch (m_data->method) {
    case HttpMethod::Post:
    case HttpMethod::Put:
    case HttpMethod::Delete:
    case HttpMethod::Patch:
        break;
    case HttpMethod::Get:
    case HttpMethod::Head:
    case HttpMethod::Connect:
    case HttpMethod::Options:
    case HttpMethod::Trace:
        return new HttpContentDefinedSizeBodyReader(0);
    }

    const QByteArray boundary = m_data->headers.multipartFormDataBoundary();
    if (!boundary.isEmpty()) {
        // Paces the client while the parts go to disk.
        if (auto *tcpSocket = qobject_cast<QAbstractSocket *>(m_socket))
            tcpSocket->setReadBufferSize(MultipartReadBufferSize);
        return new HttpContentMultipartFormBodyReader(boundary, m_maxMultipartParts, m_maxMultipartBodyBytes);
    }
    const qint64 length = m_data->headers.contentLength();
    if (length == -1) {
        if (!m_data->headers.contentType().isEmpty())
            return nullptr;
        return new HttpContentDefinedSizeBodyReader(0);
    }
    // Any other negative length could never be satisfied.
    if (length < 0 || length > MaxDefinedBodySize)
        return nullptr;
    return new HttpContentDefinedSizeBodyReader(length);
}

void HttpRequestStreamReader::onTcpSocketReadyRead()
{
    if (!m_reader || !m_socket)
        return;
    if (!readOk(m_reader->read(m_socket)))
        return;
    for (;;) {
        if (!m_reader->isFinished())
            return;
        switch (m_reader->kind()) {
        case HttpContentAbstractReader::RequestLine: {
            auto *lineReader = static_cast<HttpContentRequestLineReader *>(m_reader);
            m_data->method = lineReader->method();
            m_data->uri = lineReader->target();
            delete m_reader;
            m_reader = new HttpContentHeadersReader;
            break;
        }
        case HttpContentAbstractReader::Headers: {
            m_data->headers = static_cast<HttpContentHeadersReader *>(m_reader)->headers();
            delete m_reader;
            m_reader = bodyReader();
            if (!m_reader) {
                takeErrorPath();
                return;
            }
            break;
        }
        default: {
            if (!static_cast<HttpContentAbstractBodyReader *>(m_reader)->finish(this)) {
                takeErrorPath();
                return;
            }
            auto *request = new HttpRequest(qobject_cast<QTcpSocket *>(m_socket), m_data->method, m_data->uri,
                                            m_data->headers, m_data->body, m_data->multipartFormData);
            reset();
            QPointer<HttpRequestStreamReader> guard(this);
            emit httpRequestReady(request);
            if (guard)
                scheduleReadIfBuffered();
            return;
        }
        }
        if (!readOk(m_reader->read(m_socket)))
            return;
    }
}

} // namespace http_server_core_impl
