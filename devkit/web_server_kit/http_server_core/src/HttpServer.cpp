#include "HttpServer.h"

#include "HttpBodyBudget.h"
#include "HttpConnectionRequests.h"
#include "HttpContentMultipartFormBodyReader.h"
#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpRequestIntake.h"
#include "HttpRequestStreamReader.h"
#include "HttpSession.h"
#include "HttpSessionPool.h"
#include "ServerSocketHandler.h"

#include <QTcpSocket>
#include <QThread>

HttpServer::HttpServer(QObject *parent)
    : QObject(parent),
      m_sessionPool(new HttpSessionPool(this)),
      m_maxMultipartParts(http_server_core_impl::HttpContentMultipartFormBodyReader::MaxParts),
      m_maxMultipartBodyBytes(http_server_core_impl::HttpContentMultipartFormBodyReader::MaxBodyBytes),
      m_maxDefinedBodySize(http_server_core_impl::HttpRequestStreamReader::MaxDefinedBodySize),
      m_memoryBudget(std::make_shared<http_server_core_impl::HttpBodyBudget>(MaxHeldMemoryBytes)),
      m_fileBudget(std::make_shared<http_server_core_impl::HttpBodyBudget>(MaxHeldFileBytes)),
      m_requestIntake(std::make_shared<http_server_core_impl::HttpRequestIntake>())
{
}

HttpServer::~HttpServer() = default;

void HttpServer::setMultipartLimits(int maxParts, qint64 maxBodyBytes)
{
    m_maxMultipartParts = maxParts;
    m_maxMultipartBodyBytes = maxBodyBytes;
}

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
    auto *requests = new http_server_core_impl::HttpConnectionRequests(this);
    connect(requests, &http_server_core_impl::HttpConnectionRequests::httpRequest, this, &HttpServer::httpRequest);
    auto *handler = new http_server_core_impl::ServerSocketHandler(socket, this, requests);
    requests->setHandler(handler);
    if (m_connectionThreadPicker) {
        if (QThread *thread = m_connectionThreadPicker())
            handler->moveToThread(thread);
    }
    QMetaObject::invokeMethod(handler, &http_server_core_impl::ServerSocketHandler::start, Qt::QueuedConnection);
}
