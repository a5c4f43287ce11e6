/*
 * Creates the processor behind its abstract interface, so that callers depend on that interface
 * alone and not on the implementation class.
 */
#include "HttpRequestProcessor.h"

#include "HttpRequestProcessorImpl.h"

HttpRequestProcessor::HttpRequestProcessor(QObject *parent)
    : QObject(parent)
{
}

// Returns a new object on each call, with the parent handed on to it.
HttpRequestProcessor *HttpRequestProcessor::create(CorvanServer *server,
                                                   NetworkMessageProcessor *networkMessageProcessor,
                                                   const QString &webRootDir, QObject *parent)
{
    return new http_request_processor_impl::HttpRequestProcessorImpl(server, networkMessageProcessor, webRootDir,
                                                                     parent);
}
