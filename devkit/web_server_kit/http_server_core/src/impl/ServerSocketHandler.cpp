#include "ServerSocketHandler.h"

#include "HttpConnectionRequests.h"
#include "HttpMultipartFormData.h"
#include "HttpRequest.h"
#include "HttpRequestIntake.h"
#include "HttpRequestStreamReader.h"
#include "HttpResponseStreamWriter.h"
#include "HttpServer.h"
#include "HttpThreadQueue.h"

#include <QDebug>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <memory>

namespace http_server_core_impl {

ServerSocketHandler::ServerSocketHandler(QTcpSocket *socket, HttpServer *server, HttpConnectionRequests *requests,
                                         std::shared_ptr<HttpThreadQueue> queue)
    : m_socket(socket),
      m_serverThread(server->thread()),
      m_requests(requests),
      m_intake(server->requestIntake()),
      m_queue(std::move(queue)),
      m_intakeKey(m_intake->newConnection()),
      m_maxMultipartParts(server->maxMultipartParts()),
      m_maxMultipartBodyBytes(server->maxMultipartBodyBytes()),
      m_maxDefinedBodySize(server->maxDefinedBodySize()),
      m_memoryBudget(server->memoryBudget()),
      m_fileBudget(server->fileBudget()),
      m_anonymousBudget(server->anonymousBudget()),
      m_partFileFolder(server->partFileFolder()),
      m_requestHeadTimeout(server->requestHeadTimeout()),
      m_progressTimeout(server->progressTimeout()),
      m_keepAliveTimeout(server->keepAliveTimeout()),
      m_headsChecked(server->hasRequestHeadCheck())
{
    m_socket->setParent(this);
}

ServerSocketHandler::~ServerSocketHandler()
{
    m_queue->dropFor(this);
    // Closing the socket here must not call back into what is going.
    m_socket->disconnect();
    delete m_socket;
}

void ServerSocketHandler::start()
{
    m_requestReader = new HttpRequestStreamReader(m_socket, this);
    m_responseWriter = new HttpResponseStreamWriter(m_socket, this);
    m_readTimer = new QTimer(this);
    m_writeTimer = new QTimer(this);
    // A peer that sends faster than its requests are answered fills this,
    // then its own window; nothing grows here.
    if (m_socket->readBufferSize() == 0 || m_socket->readBufferSize() > ReadBufferSize)
        m_socket->setReadBufferSize(ReadBufferSize);
    m_requestReader->setMultipartLimits(m_maxMultipartParts, m_maxMultipartBodyBytes);
    m_requestReader->setBodyLimits(m_maxDefinedBodySize, m_memoryBudget, m_fileBudget);
    m_requestReader->setAnonymousBudget(m_anonymousBudget);
    m_requestReader->setPartFileFolder(m_partFileFolder);
    m_requestReader->setHeadsChecked(m_headsChecked);
    // Reads take their turns with the other connections of this thread.
    m_requestReader->setReadScheduler([this](bool isNewInput) {
        if (!std::exchange(m_isReadQueued, true))
            m_queue->addRead(this, isNewInput);
    });
    connect(m_socket, &QAbstractSocket::disconnected, this, &ServerSocketHandler::end);
    connect(m_requestReader, &HttpRequestStreamReader::httpRequestReady, this,
            &ServerSocketHandler::onHttpRequestStreamReaderHttpRequestReady);
    connect(m_requestReader, &HttpRequestStreamReader::headReady, this,
            &ServerSocketHandler::onHttpRequestStreamReaderHeadReady);
    connect(m_requestReader, &HttpRequestStreamReader::continueExpected, this,
            &ServerSocketHandler::onHttpRequestStreamReaderContinueExpected);
    connect(m_responseWriter, &HttpResponseStreamWriter::finished, this,
            &ServerSocketHandler::onHttpResponseStreamWriterFinished);
    connect(m_requestReader, &HttpRequestStreamReader::error, this,
            &ServerSocketHandler::onHttpRequestStreamReaderError);
    connect(m_requestReader, &HttpRequestStreamReader::refused, this,
            &ServerSocketHandler::onHttpRequestStreamReaderRefused);
    connect(m_requestReader, &HttpRequestStreamReader::readPassEnded, this, &ServerSocketHandler::updateReadTimer);
    connect(m_responseWriter, &HttpResponseStreamWriter::error, this,
            &ServerSocketHandler::onHttpResponseStreamWriterError);

    m_readTimer->setSingleShot(true);
    m_writeTimer->setSingleShot(true);
    connect(m_readTimer, &QTimer::timeout, this, [this] {
        switch (m_readWait) {
        case ReadWait::NextRequest:
            closeOnTimeout("no request while idle");
            break;
        case ReadWait::RequestHead:
            closeOnTimeout("request head not complete in time");
            break;
        case ReadWait::AnonymousBody:
            closeOnTimeout("anonymous body not complete in time");
            break;
        default:
            closeOnTimeout("request body stalled");
            break;
        }
    });
    connect(m_writeTimer, &QTimer::timeout, this, [this] { closeOnTimeout("response not read"); });
    // Any byte that leaves shows a peer that reads.
    const auto restartWriteTimer = [this] {
        if (m_writing)
            m_writeTimer->start(m_progressTimeout);
    };
    if (auto *sslSocket = qobject_cast<QSslSocket *>(m_socket))
        connect(sslSocket, &QSslSocket::encryptedBytesWritten, this, restartWriteTimer);
    else
        connect(m_socket, &QIODevice::bytesWritten, this, restartWriteTimer);
    // A peer gone before the move raises no disconnected() here.
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        end();
        return;
    }
    updateReadTimer();
}

void ServerSocketHandler::end()
{
    if (m_ended)
        return;
    m_ended = true;
    m_readTimer->stop();
    m_writeTimer->stop();
    // Behind the requests read before: a request sent just before the peer
    // closed is still carried out.
    m_intake->add(m_intakeKey, [requests = m_requests] {
        if (requests)
            requests->onEnded();
    });
}

void ServerSocketHandler::closeOnTimeout(const char *reason)
{
    qInfo().noquote() << "Closing HTTP connection of" << m_socket->peerAddress().toString() << "-" << reason;
    m_socket->abort();
}

void ServerSocketHandler::updateReadTimer()
{
    if (m_ended)
        return;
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
            wait = m_requestReader->isAnonymousBody() ? ReadWait::AnonymousBody : ReadWait::BodyProgress;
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
        m_readTimer->stop();
        break;
    case ReadWait::NextRequest:
        if (restart)
            m_readTimer->start(m_keepAliveTimeout);
        break;
    case ReadWait::RequestHead:
        if (restart)
            m_readTimer->start(m_requestHeadTimeout);
        break;
    case ReadWait::BodyProgress:
        if (restart)
            m_readTimer->start(m_progressTimeout);
        break;
    case ReadWait::AnonymousBody:
        if (restart)
            m_readTimer->start(m_requestHeadTimeout);
        break;
    }
}

void ServerSocketHandler::announce(HttpRequest *request, Announcement kind, int statusCode)
{
    ++m_requestsRead;
    const quint64 id = m_nextId++;
    m_pending.push_back({id});
    ++m_inFlight;
    if (m_inFlight >= HttpServer::MaxRequestsInFlight)
        m_requestReader->setPaused(true);
    // The request and the files of its parts go to the server's thread,
    // which reads them and deletes them.
    request->moveToThread(m_serverThread);
    for (const HttpMultipartFormDataPart &part : request->multipartFormData().parts()) {
        if (part.body())
            part.body()->moveToThread(m_serverThread);
    }
    const HttpConnectionRequests::Kind requestKind = kind == Announcement::Head      ? HttpConnectionRequests::Kind::Head
                                                     : kind == Announcement::Refusal ? HttpConnectionRequests::Kind::Refusal
                                                                                     : HttpConnectionRequests::Kind::Request;
    // Owned by the delivery until it runs: one that never does (a stop
    // ended the server's loop first) deletes the request with itself.
    auto owned = std::make_shared<std::unique_ptr<HttpRequest>>(request);
    m_intake->add(m_intakeKey, [requests = m_requests, id, owned, requestKind, statusCode] {
        if (requests)
            requests->onRequest(id, owned->release(), requestKind, statusCode);
        else
            owned->reset();
    });
}

void ServerSocketHandler::onHttpRequestStreamReaderHttpRequestReady(HttpRequest *request)
{
    // Its answer closes the connection: a request behind it would be
    // carried out and never answered, and its client would send it again.
    if (!request->headers().connection().contains(QLatin1String("Keep-Alive"), Qt::CaseInsensitive))
        m_requestReader->stopReading();
    announce(request, Announcement::Request);
}

void ServerSocketHandler::onHttpRequestStreamReaderHeadReady(HttpRequest *head)
{
    // Queued first: the check may answer it.
    announce(head, Announcement::Head);
}

// Only while no earlier answer is owed: an interim answer never cuts into
// another. A client left waiting sends the body after its own delay.
void ServerSocketHandler::onHttpRequestStreamReaderContinueExpected()
{
    if (!m_writing && m_pending.empty())
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
}

void ServerSocketHandler::onHeadVerdict(HttpServer::HeadVerdict verdict)
{
    if (m_ended)
        return;
    if (verdict != HttpServer::HeadVerdict::Answered && !m_pending.empty()) {
        // The head's slot is the last one: nothing was read after it.
        m_pending.pop_back();
        --m_inFlight;
        m_requestReader->setPaused(m_inFlight >= HttpServer::MaxRequestsInFlight);
    }
    m_requestReader->continueAfterHead(verdict);
    updateReadTimer();
}

void ServerSocketHandler::onReadTurn()
{
    m_isReadQueued = false;
    m_requestReader->onTcpSocketReadyRead();
}

void ServerSocketHandler::onAnswerReady(quint64 id, HttpAnswer answer)
{
    // The queue holds a handful at most.
    const auto entry =
        std::find_if(m_pending.begin(), m_pending.end(), [id](const Pending &pending) { return pending.id == id; });
    if (m_ended || entry == m_pending.end() || entry->ready)
        return;
    entry->answer = std::move(answer);
    entry->ready = true;
    writeNextReadyResponse();
}

// Pipelined responses may become ready out of order; each waits until all
// earlier ones have left, so no response is cut short or sent out of turn.
void ServerSocketHandler::writeNextReadyResponse()
{
    if (m_writing || m_pending.empty() || !m_pending.front().ready)
        return;
    HttpAnswer answer = std::move(m_pending.front().answer);
    m_pending.pop_front();
    m_writing = true;
    m_writeTimer->start(m_progressTimeout);
    if (!m_responseWriter->startWriting(std::move(answer))) {
        qCritical() << "HttpResponseStreamWriter error occured.";
        m_socket->close();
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
    announce(request, Announcement::Refusal, statusCode);
}

void ServerSocketHandler::onHttpResponseStreamWriterError()
{
    qCritical() << "HttpResponseStreamWriter error occured.";
    m_socket->close();
}

void ServerSocketHandler::onHttpResponseStreamWriterFinished(bool keepAlive)
{
    m_writing = false;
    m_writeTimer->stop();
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
