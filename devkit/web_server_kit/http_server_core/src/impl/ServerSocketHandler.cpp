#include "ServerSocketHandler.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpRequestStreamReader.h"
#include "HttpResponse.h"
#include "HttpResponseStreamWriter.h"
#include "HttpServer.h"

#include <QDebug>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>

namespace http_server_core_impl {

ServerSocketHandler::ServerSocketHandler(QTcpSocket *socket, HttpServer *server)
    : m_server(server),
      m_socket(socket),
      m_requestReader(new HttpRequestStreamReader(socket, this)),
      m_responseWriter(new HttpResponseStreamWriter(socket, this))
{
    m_socket->setParent(this);
    // A peer that sends faster than its requests are answered fills this,
    // then its own window; nothing grows here.
    if (m_socket->readBufferSize() == 0 || m_socket->readBufferSize() > ReadBufferSize)
        m_socket->setReadBufferSize(ReadBufferSize);
    m_requestReader->setMultipartLimits(server->maxMultipartParts(), server->maxMultipartBodyBytes());
    m_requestReader->setBodyLimits(server->maxDefinedBodySize(), server->memoryBudget(), server->fileBudget());
    if (server->hasRequestHeadCheck())
        m_requestReader->setHeadCheck([this](HttpRequest *head) { return answerRequestHead(head); });
    connect(m_socket, &QAbstractSocket::disconnected, m_socket, &QObject::deleteLater);
    connect(m_socket, &QObject::destroyed, this, &QObject::deleteLater);
    connect(m_requestReader, &HttpRequestStreamReader::httpRequestReady, this,
            &ServerSocketHandler::onHttpRequestStreamReaderHttpRequestReady);
    connect(m_responseWriter, &HttpResponseStreamWriter::finished, this,
            &ServerSocketHandler::onHttpResponseStreamWriterFinished);
    connect(m_requestReader, &HttpRequestStreamReader::error, this,
            &ServerSocketHandler::onHttpRequestStreamReaderError);
    connect(m_requestReader, &HttpRequestStreamReader::refused, this,
            &ServerSocketHandler::onHttpRequestStreamReaderRefused);
    connect(m_requestReader, &HttpRequestStreamReader::readPassEnded, this, &ServerSocketHandler::updateReadTimer);
    connect(m_responseWriter, &HttpResponseStreamWriter::error, this,
            &ServerSocketHandler::onHttpResponseStreamWriterError);

    m_readTimer.setSingleShot(true);
    m_writeTimer.setSingleShot(true);
    connect(&m_readTimer, &QTimer::timeout, this, [this] {
        switch (m_readWait) {
        case ReadWait::NextRequest:
            closeOnTimeout("no request while idle");
            break;
        case ReadWait::RequestHead:
            closeOnTimeout("request head not complete in time");
            break;
        default:
            closeOnTimeout("request body stalled");
            break;
        }
    });
    connect(&m_writeTimer, &QTimer::timeout, this, [this] { closeOnTimeout("response not read"); });
    // Any byte that leaves shows a peer that reads.
    const auto restartWriteTimer = [this] {
        if (m_writing)
            m_writeTimer.start(m_server->progressTimeout());
    };
    if (auto *sslSocket = qobject_cast<QSslSocket *>(m_socket))
        connect(sslSocket, &QSslSocket::encryptedBytesWritten, this, restartWriteTimer);
    else
        connect(m_socket, &QIODevice::bytesWritten, this, restartWriteTimer);
    updateReadTimer();
}

void ServerSocketHandler::closeOnTimeout(const char *reason)
{
    qInfo().noquote() << "Closing HTTP connection of" << m_socket->peerAddress().toString() << "-" << reason;
    m_socket->abort();
}

void ServerSocketHandler::updateReadTimer()
{
    ReadWait wait = ReadWait::Nothing;
    if (!m_requestReader->isPaused()) {
        switch (m_requestReader->phase()) {
        case HttpRequestStreamReader::Phase::BetweenRequests:
            // While answers are due, the writer's time-out watches the peer.
            wait = m_inFlight == 0 ? ReadWait::NextRequest : ReadWait::Nothing;
            break;
        case HttpRequestStreamReader::Phase::Head:
            wait = ReadWait::RequestHead;
            break;
        case HttpRequestStreamReader::Phase::Body:
            wait = ReadWait::BodyProgress;
            break;
        }
    }
    const bool progressed = m_requestReader->bytesConsumed() != m_bytesConsumed;
    const bool newRequest = m_requestsRead != m_requestsTimed;
    m_bytesConsumed = m_requestReader->bytesConsumed();
    m_requestsTimed = m_requestsRead;
    // A head's time runs from its first byte, whatever trickles after it.
    const bool restart = wait != m_readWait || (wait == ReadWait::RequestHead && newRequest)
                         || (wait == ReadWait::BodyProgress && progressed);
    m_readWait = wait;
    switch (wait) {
    case ReadWait::Nothing:
        m_readTimer.stop();
        break;
    case ReadWait::NextRequest:
        if (restart)
            m_readTimer.start(m_server->keepAliveTimeout());
        break;
    case ReadWait::RequestHead:
        if (restart)
            m_readTimer.start(m_server->requestHeadTimeout());
        break;
    case ReadWait::BodyProgress:
        if (restart)
            m_readTimer.start(m_server->progressTimeout());
        break;
    }
}

void ServerSocketHandler::enqueue(HttpRequestContext *context)
{
    context->setParent(this);
    m_pending.push_back({context, false});
    ++m_inFlight;
    if (m_inFlight >= HttpServer::MaxRequestsInFlight)
        m_requestReader->setPaused(true);
    connect(context, &HttpRequestContext::responseReady, this, &ServerSocketHandler::onHttpRequestContextResponseReady);
}

void ServerSocketHandler::onHttpRequestStreamReaderHttpRequestReady(HttpRequest *request)
{
    ++m_requestsRead;
    HttpRequestContext *context = m_server->createHttpRequestContext(request);
    enqueue(context);
    emit httpRequest(context);
}

bool ServerSocketHandler::answerRequestHead(HttpRequest *head)
{
    ++m_requestsRead;
    HttpRequestContext *context = m_server->createHttpRequestContext(head);
    // Queued first: the check may make the answer ready at once.
    enqueue(context);
    context->response()->headers().setHeader(QStringLiteral("Connection"), QStringLiteral("close"));
    if (m_server->checkRequestHead(context))
        return true;
    m_pending.pop_back();
    --m_inFlight;
    m_requestReader->setPaused(m_inFlight >= HttpServer::MaxRequestsInFlight);
    delete context;
    return false;
}

void ServerSocketHandler::onHttpRequestContextResponseReady()
{
    auto *context = qobject_cast<HttpRequestContext *>(sender());
    // The queue holds a handful at most.
    const auto entry = std::find_if(m_pending.begin(), m_pending.end(),
                                    [context](const Pending &pending) { return pending.context == context; });
    if (!context || entry == m_pending.end() || entry->ready)
        return;
    entry->ready = true;
    writeNextReadyResponse();
}

// Pipelined responses may become ready out of order; each waits until all
// earlier ones have left, so no response is cut short or sent out of turn.
void ServerSocketHandler::writeNextReadyResponse()
{
    while (!m_writing && !m_pending.empty()) {
        const Pending next = m_pending.front();
        if (!next.context) {
            m_pending.pop_front();
            --m_inFlight;
            continue;
        }
        if (!next.ready)
            return;
        m_pending.pop_front();
        disconnect(next.context, &HttpRequestContext::responseReady, this,
                   &ServerSocketHandler::onHttpRequestContextResponseReady);
        m_writing = true;
        m_writeTimer.start(m_server->progressTimeout());
        if (!m_responseWriter->startWriting(next.context)) {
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
void ServerSocketHandler::onHttpRequestStreamReaderRefused(HttpRequest *request, int statusCode)
{
    ++m_requestsRead;
    HttpRequestContext *context = m_server->createHttpRequestContext(request);
    enqueue(context);
    HttpResponse *response = context->response();
    response->headers().setHeader(QStringLiteral("Connection"), QStringLiteral("close"));
    response->sendStatusCode(statusCode);
}

void ServerSocketHandler::onHttpResponseStreamWriterError()
{
    qCritical() << "HttpResponseStreamWriter error occured.";
    m_socket->close();
}

void ServerSocketHandler::onHttpResponseStreamWriterFinished(bool keepAlive)
{
    m_writing = false;
    m_writeTimer.stop();
    --m_inFlight;
    if (!keepAlive) {
        // Closed on the next turn, so the last bytes leave first.
        QTimer::singleShot(0, m_socket, &QAbstractSocket::close);
        return;
    }
    m_requestReader->setPaused(m_inFlight >= HttpServer::MaxRequestsInFlight);
    writeNextReadyResponse();
    updateReadTimer();
}

} // namespace http_server_core_impl
