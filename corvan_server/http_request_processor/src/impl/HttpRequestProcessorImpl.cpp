#include "HttpRequestProcessorImpl.h"

#include <QDebug>
#include <QTcpSocket>

namespace http_request_processor_impl {

HttpRequestProcessorImpl::HttpRequestProcessorImpl(QObject *parent)
    : HttpRequestProcessor(parent)
{
}

void HttpRequestProcessorImpl::handleHttpConnection(QTcpSocket *tcpSocket)
{
    qDebug() << "The web API is not available yet; HTTP connection closed.";
    tcpSocket->abort();
    tcpSocket->deleteLater();
}

} // namespace http_request_processor_impl
