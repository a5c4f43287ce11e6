#pragma once

#include "HttpAnswer.h"
#include "HttpServer.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <memory>

class HttpRequest;
class HttpServer;
class QTcpSocket;

namespace http_server_core_impl {

class HttpThreadQueue;
class HttpBodyBudget;
class HttpConnectionRequests;
class HttpRequestIntake;
class HttpRequestStreamReader;
class HttpResponseStreamWriter;

// One connection, in the thread its socket lives in: reads its requests
// (TLS, heads, bodies to memory or part files), hands each whole request to
// its HttpConnectionRequests in the server's thread (through the server's
// HttpRequestIntake, which paces them), and writes the answers that come
// back, in request order. Its reads and the answers take their turns in
// its thread's HttpThreadQueue. At most HttpServer::MaxRequestsInFlight
// requests wait for their answers; then reading pauses until one has left.
// The server's time-outs close a connection that sends its head too slowly,
// lets its body or its answer stall, or idles between requests. Deleted
// only by its HttpConnectionRequests, so that neither outlives what the
// other may still send it.
class ServerSocketHandler : public QObject
{
    Q_OBJECT

public:
    // Input a connection buffers unread, beyond the longest head line.
    static constexpr qint64 ReadBufferSize = 65536;

    // In the server's thread, before the handler moves to its own; takes
    // the socket over and copies the server's limits.
    ServerSocketHandler(QTcpSocket *socket, HttpServer *server, HttpConnectionRequests *requests,
                        std::shared_ptr<HttpThreadQueue> queue);
    ~ServerSocketHandler() override;

    // Runs once, in the handler's thread.
    Q_INVOKABLE void start();
    // From the server's thread, through the queue: the verdict on the
    // head handed over last.
    void onHeadVerdict(HttpServer::HeadVerdict verdict);
    // From the server's thread, through the queue: the answer to request id.
    void onAnswerReady(quint64 id, HttpAnswer answer);
    // Through the queue: a read pass over the input that waits.
    void onReadTurn();

public slots:
    void onHttpRequestStreamReaderHttpRequestReady(HttpRequest *request);
    void onHttpRequestStreamReaderHeadReady(HttpRequest *head);
    void onHttpRequestStreamReaderContinueExpected();
    void onHttpResponseStreamWriterFinished(bool keepAlive);
    void onHttpRequestStreamReaderError();
    void onHttpRequestStreamReaderRefused(HttpRequest *request, int statusCode);
    void onHttpResponseStreamWriterError();

private:
    // What the connection waits for from its peer.
    enum class ReadWait { Nothing, NextRequest, RequestHead, BodyProgress, AnonymousBody };
    enum class Announcement { Request, Head, Refusal };

    // Queues a new request as in flight and hands it to the server's thread.
    void announce(HttpRequest *request, Announcement kind, int statusCode = 0);
    void writeNextReadyResponse();
    void updateReadTimer();
    void closeOnTimeout(const char *reason);
    // Once: the connection is over; its requests drop their contexts.
    void end();

    QTcpSocket *m_socket;
    QThread *const m_serverThread;
    // Read in the server's thread only.
    const QPointer<HttpConnectionRequests> m_requests;
    const std::shared_ptr<HttpRequestIntake> m_intake;
    const std::shared_ptr<HttpThreadQueue> m_queue;
    const quint64 m_intakeKey;
    const int m_maxMultipartParts;
    const qint64 m_maxMultipartBodyBytes;
    const qint64 m_maxDefinedBodySize;
    const std::shared_ptr<HttpBodyBudget> m_memoryBudget;
    const std::shared_ptr<HttpBodyBudget> m_fileBudget;
    const std::shared_ptr<HttpBodyBudget> m_anonymousBudget;
    const QString m_partFileFolder;
    const int m_requestHeadTimeout;
    const int m_progressTimeout;
    const int m_keepAliveTimeout;
    const bool m_headsChecked;
    HttpRequestStreamReader *m_requestReader = nullptr;
    HttpResponseStreamWriter *m_responseWriter = nullptr;
    struct Pending
    {
        quint64 id;
        bool ready = false;
        HttpAnswer answer;
    };
    // Announced requests whose responses have not started, in request
    // order; never more than the requests in flight.
    std::deque<Pending> m_pending;
    quint64 m_nextId = 0;
    // Announced and not yet written out, the one being written included.
    int m_inFlight = 0;
    bool m_writing = false;
    bool m_isReadQueued = false;
    bool m_ended = false;
    QTimer *m_readTimer = nullptr;
    QTimer *m_writeTimer = nullptr;
    ReadWait m_readWait = ReadWait::Nothing;
    qint64 m_bytesConsumed = 0;
    qint64 m_requestsRead = 0;
    qint64 m_requestsTimed = 0;
};

} // namespace http_server_core_impl
