#include "HttpRequestContext.h"

#include "HttpRequest.h"
#include "HttpResponse.h"
#include "HttpServer.h"

HttpRequestContext::HttpRequestContext(HttpServer *parent, HttpRequest *request)
    : QObject(parent), m_server(parent), m_request(request), m_response(new HttpResponse(this))
{
    if (m_request)
        m_request->setParent(this);
    connect(m_response, &HttpResponse::responseReady, this, &HttpRequestContext::responseReady);
}
