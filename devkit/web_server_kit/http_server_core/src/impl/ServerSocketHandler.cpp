#include "ServerSocketHandler.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpRequestStreamReader.h"
#include "HttpResponse.h"
#include "HttpResponseStreamWriter.h"
#include "HttpServer.h"

#include <QDebug>
#include <QTcpSocket>
#include <QTimer>

namespace http_server_core_impl {

ServerSocketHandler::ServerSocketHandler(QTcpSocket *socket, HttpServer *server)
    : m_server(server),
      m_socket(socket),
      m_requestReader(new HttpRequestStreamReader(socket, this)),
      m_responseWriter(new HttpResponseStreamWriter(socket, this))
{
    m_socket->setParent(this);
    m_requestReader->setMultipartLimits(server->maxMultipartParts(), server->maxMultipartBodyBytes());
    connect(m_socket, &QAbstractSocket::disconnected, m_socket, &QObject::deleteLater);
    connect(m_socket, &QObject::destroyed, this, &QObject::deleteLater);
    connect(m_requestReader, &HttpRequestStreamReader::httpRequestReady, this,
            &ServerSocketHandler::onHttpRequestStreamReaderHttpRequestReady);
    connect(m_responseWriter, &HttpResponseStreamWriter::finished, this,
            &ServerSocketHandler::onHttpResponseStreamWriterFinished);
    connect(m_requestReader, &HttpRequestStreamReader::error, this,
            &ServerSocketHandler::onHttpRequestStreamReaderError);
    connect(m_requestReader, &HttpRequestStreamReader::payloadTooLarge, this,
            &ServerSocketHandler::onHttpRequestStreamReaderPayloadTooLarge);
    connect(m_responseWriter, &HttpResponseStreamWriter::error, this,
            &ServerSocketHandler::onHttpResponseStreamWriterError);
}

void ServerSocketHandler::onHttpRequestStreamReaderHttpRequestReady(HttpRequest *request)
{
    HttpRequestContext *context = m_server->createHttpRequestContext(request);
    context->setParent(this);
    m_pending.append(context);
    connect(context, &HttpRequestContext::responseReady, this, &ServerSocketHandler::onHttpRequestContextResponseReady);
    emit httpRequest(context);
}

void ServerSocketHandler::onHttpRequestContextResponseReady()
{
    auto *context = qobject_cast<HttpRequestContext *>(sender());
    if (!context || !m_pending.contains(context) || m_ready.contains(context))
        return;
    m_ready.append(context);
    writeNextReadyResponse();
}

// Pipelined responses may become ready out of order; each waits until all
// earlier ones have left, so no response is cut short or sent out of turn.
void ServerSocketHandler::writeNextReadyResponse()
{
    while (!m_writing && !m_pending.isEmpty()) {
        HttpRequestContext *next = m_pending.first();
        if (!next) {
            m_pending.removeFirst();
            continue;
        }
        if (!m_ready.contains(next))
            return;
        m_pending.removeFirst();
        m_ready.removeOne(next);
        disconnect(next, &HttpRequestContext::responseReady, this,
                   &ServerSocketHandler::onHttpRequestContextResponseReady);
        m_writing = true;
        if (!m_responseWriter->startWriting(next)) {
            qCritical() << "HttpResponseStreamWriter error occured.";
            m_socket->close();
        }
        return;
    }
}

void ServerSocketHandler::onHttpRequestStreamReaderError()
{
    qCritical() << "HttpRequestStreamReader error occurred.";
    m_socket->close();
}

// Answered by the server itself, after the responses before it; the
// request carries no Keep-Alive, so the connection closes once it is out.
void ServerSocketHandler::onHttpRequestStreamReaderPayloadTooLarge(HttpRequest *request)
{
    HttpRequestContext *context = m_server->createHttpRequestContext(request);
    context->setParent(this);
    m_pending.append(context);
    connect(context, &HttpRequestContext::responseReady, this, &ServerSocketHandler::onHttpRequestContextResponseReady);
    HttpResponse *response = context->response();
    response->headers().setHeader(QStringLiteral("Connection"), QStringLiteral("close"));
    response->sendStatusCode(413);
}

void ServerSocketHandler::onHttpResponseStreamWriterError()
{
    qCritical() << "HttpResponseStreamWriter error occured.";
    m_socket->close();
}

void ServerSocketHandler::onHttpResponseStreamWriterFinished(bool keepAlive)
{
    m_writing = false;
    if (keepAlive) {
        writeNextReadyResponse();
        return;
    }
    // Closed on the next turn, so the last bytes leave first.
    QTimer::singleShot(0, m_socket, &QAbstractSocket::close);
}

} // namespace http_server_core_impl
