#include "HttpServer.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpSession.h"
#include "HttpContentMultipartFormBodyReader.h"
#include "HttpSessionPool.h"
#include "ServerSocketHandler.h"

#include <QTcpSocket>

HttpServer::HttpServer(QObject *parent)
    : QObject(parent),
      m_sessionPool(new HttpSessionPool(this)),
      m_maxMultipartParts(http_server_core_impl::HttpContentMultipartFormBodyReader::MaxParts),
      m_maxMultipartBodyBytes(http_server_core_impl::HttpContentMultipartFormBodyReader::MaxBodyBytes)
{
}

void HttpServer::setMultipartLimits(int maxParts, qint64 maxBodyBytes)
{
    m_maxMultipartParts = maxParts;
    m_maxMultipartBodyBytes = maxBodyBytes;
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
    auto *handler = new http_server_core_impl::ServerSocketHandler(socket, this);
    connect(handler, &http_server_core_impl::ServerSocketHandler::httpRequest, this, &HttpServer::httpRequest);
}
