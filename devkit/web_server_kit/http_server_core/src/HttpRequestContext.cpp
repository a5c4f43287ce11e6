#include "HttpRequestContext.h"

#include "HttpRequest.h"
#include "HttpResponse.h"

HttpRequestContext::HttpRequestContext(HttpServer *server, HttpRequest *request, QObject *parent)
    : QObject(parent), m_server(server), m_request(request), m_response(new HttpResponse(this))
{
    if (m_request)
        m_request->setParent(this);
    connect(m_response, &HttpResponse::responseReady, this, &HttpRequestContext::responseReady);
}
