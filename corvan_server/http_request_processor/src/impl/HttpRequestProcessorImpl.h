#pragma once

#include "HttpRequestProcessor.h"

namespace http_request_processor_impl {

// Stand-in until the web API is built: closes every HTTP connection.
class HttpRequestProcessorImpl : public HttpRequestProcessor
{
    Q_OBJECT

public:
    explicit HttpRequestProcessorImpl(QObject *parent);

    void handleHttpConnection(QTcpSocket *tcpSocket) override;
};

} // namespace http_request_processor_impl
