/*
 * Ties a request and its response into one object tree under the server, so deleting the context
 * deletes both.
 */
#include "HttpRequestContext.h"

#include "HttpConnectionRequests.h"
#include "HttpRequest.h"
#include "HttpResponse.h"
#include "HttpServer.h"

HttpRequestContext::HttpRequestContext(HttpServer *parent, HttpRequest *request)
    : QObject(parent), m_server(parent), m_request(request), m_response(new HttpResponse(this))
{
    if (m_request)
        m_request->setParent(this);
    m_response->m_context = this;
}

// The signal goes out first, so its directly connected receivers run before the connection takes
// the answer. Without a connection the signal is all that happens.
void HttpRequestContext::onResponseReady()
{
    emit responseReady();
    if (m_connection)
        m_connection->onAnswerMade(this);
}
