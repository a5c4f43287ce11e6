/*
 * Sets up what the connections share, namely the budgets, the request intake and the made answers,
 * and gives each new socket its pair of objects. One of the pair stays in the server's thread and
 * the other moves to the thread picked for the connection. Both get the same queue, one for each
 * such thread, and the work starts only once that thread's event loop runs the queued call.
 */
#include "HttpServer.h"

#include "HttpBodyBudget.h"
#include "HttpConnectionRequests.h"
#include "HttpContentMultipartFormBodyReader.h"
#include "HttpMadeAnswers.h"
#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpRequestIntake.h"
#include "HttpRequestStreamReader.h"
#include "HttpSession.h"
#include "HttpSessionPool.h"
#include "HttpThreadQueue.h"
#include "ServerSocketHandler.h"

#include <QPointer>
#include <QTcpSocket>
#include <QThread>

// The intake is declared before the made answers in the class, and must stay so: members are built
// in declaration order, and the made answers take the intake.
HttpServer::HttpServer(QObject *parent)
    : QObject(parent),
      m_sessionPool(new HttpSessionPool(this)),
      m_maxMultipartParts(http_server_core_impl::HttpContentMultipartFormBodyReader::MaxParts),
      m_maxMultipartBodyBytes(http_server_core_impl::HttpContentMultipartFormBodyReader::MaxBodyBytes),
      m_maxDefinedBodySize(http_server_core_impl::HttpRequestStreamReader::MaxDefinedBodySize),
      m_memoryBudget(std::make_shared<http_server_core_impl::HttpBodyBudget>(MaxHeldMemoryBytes)),
      m_fileBudget(std::make_shared<http_server_core_impl::HttpBodyBudget>(MaxHeldFileBytes)),
      m_anonymousBudget(std::make_shared<http_server_core_impl::HttpBodyBudget>(MaxHeldAnonymousBytes)),
      m_requestIntake(std::make_shared<http_server_core_impl::HttpRequestIntake>()),
      m_madeAnswers(std::make_unique<http_server_core_impl::HttpMadeAnswers>(this, m_requestIntake))
{
    // A turn queued before the server went may still run.
    m_requestIntake->setTurnEnd([server = QPointer<HttpServer>(this)] {
        // The intake is shared and can outlive the server; the guarded pointer is null by then and
        // the turn ends without handing back.
        if (server)
            server->m_madeAnswers->handBack();
    });
}

// Defined here because the unique pointer's type is only declared in the header, and deleting it
// needs the full type.
HttpServer::~HttpServer() = default;

void HttpServer::setMultipartLimits(int maxParts, qint64 maxBodyBytes)
{
    m_maxMultipartParts = maxParts;
    m_maxMultipartBodyBytes = maxBodyBytes;
}

// Changes the caps inside the shared budgets, so whoever holds one keeps the same object. The
// anonymous budget keeps its cap.
void HttpServer::setMaxHeldBodyBytes(qint64 memoryBytes, qint64 fileBytes)
{
    m_memoryBudget->setMaxBytes(memoryBytes);
    m_fileBudget->setMaxBytes(fileBytes);
}

void HttpServer::setTimeouts(int requestHead, int progress, int keepAlive)
{
    m_requestHeadTimeout = requestHead;
    m_progressTimeout = progress;
    m_keepAliveTimeout = keepAlive;
}

// Has no parent; the caller owns it until a pool adopts it through addHttpSession().
HttpSession *HttpServer::createHttpSession()
{
    return new HttpSession(nullptr);
}

HttpRequestContext *HttpServer::createHttpRequestContext(HttpRequest *request)
{
    return new HttpRequestContext(this, request);
}

void HttpServer::handleIncomingConnection(QTcpSocket *socket)
{
    QThread *thread = m_connectionThreadPicker ? m_connectionThreadPicker() : nullptr;
    if (!thread)
        thread = this->thread();
    // A reference into the table: the first connection of a thread finds a null entry, and the
    // queue made below is stored by assigning to it.
    std::shared_ptr<http_server_core_impl::HttpThreadQueue> &queue = m_threadQueues[thread];
    if (!queue)
        queue = std::make_shared<http_server_core_impl::HttpThreadQueue>(thread);
    auto *requests = new http_server_core_impl::HttpConnectionRequests(this, queue);
    auto *handler = new http_server_core_impl::ServerSocketHandler(socket, this, requests, queue);
    // Must come before the start is queued, as the handler may run in its own thread from then on.
    requests->setHandler(handler);
    handler->moveToThread(thread);
    // Queued even when the thread is the server's own, so start() does not run inside this call.
    QMetaObject::invokeMethod(handler, &http_server_core_impl::ServerSocketHandler::start, Qt::QueuedConnection);
}
