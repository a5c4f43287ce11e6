#include "HttpRequestProcessor.h"

#include "HttpRequestProcessorImpl.h"

HttpRequestProcessor::HttpRequestProcessor(QObject *parent)
    : QObject(parent)
{
}

HttpRequestProcessor *HttpRequestProcessor::create(CorvanServer *, NetworkMessageProcessor *, const QString &,
                                                   QObject *parent)
{
    return new http_request_processor_impl::HttpRequestProcessorImpl(parent);
}
