#pragma once

#include "HttpRequestContext.h"
#include "JsonRequestPathMatcher.h"
#include "JsonResponse.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

class CorvanServer;
class DataLayerException;
class HttpResponse;
class NetworkMessageProcessor;
class RequestHandler;

namespace client_server_protocol {
class Request;
class Response;
} // namespace client_server_protocol

// The route of a handler class: its method and its expression over the
// path after "/api/v1/", compiled once on first use.
#define CORVAN_JSON_ROUTE(method, pattern)                                                                             \
    static const JsonRequestPathMatcher &pathMatcher()                                                                 \
    {                                                                                                                  \
        static const JsonRequestPathMatcher matcher(HttpMethod::method, QStringLiteral(pattern));                      \
        return matcher;                                                                                                \
    }

namespace http_request_processor_impl {

// One JSON endpoint call. By default it builds the protocol request of its
// endpoint, runs it through the same permission check and request handler
// as a client on a TCP connection, and turns the response into its answer;
// an endpoint that needs no protocol request overrides start. Writes exactly
// one answer while its request context lives, then deletes itself. Created
// without a parent by the router. Main thread only.
class JsonRequestHandler : public QObject
{
    Q_OBJECT

public:
    JsonRequestHandler();
    ~JsonRequestHandler() override;

    void init(qint64 userId, const QByteArray &userSessionId, HttpRequestContext *context,
              NetworkMessageProcessor *networkMessageProcessor);

    // The digest of the web-API access token that authenticated the request,
    // if one did, and the user name and password hash that its Basic
    // credentials gave, if they did.
    void setCredentials(const QByteArray &webApiAccessTokenHash, const QString &basicUserName,
                        const QString &passwordHash)
    {
        m_webApiAccessTokenHash = webApiAccessTokenHash;
        m_basicUserName = basicUserName;
        m_passwordHash = passwordHash;
    }

    qint64 userId() const { return m_userId; }
    const QByteArray &userSessionId() const { return m_userSessionId; }
    const QByteArray &webApiAccessTokenHash() const { return m_webApiAccessTokenHash; }
    const QString &basicUserName() const { return m_basicUserName; }
    const QString &passwordHash() const { return m_passwordHash; }
    HttpRequestContext *context() const { return m_context; }
    NetworkMessageProcessor *networkMessageProcessor() const { return m_networkMessageProcessor; }
    CorvanServer *server() const;

    // Null, logged, when the credentials no longer hold, the permission is
    // refused or the type has no handler; the refusal's explanation stays
    // in the log.
    RequestHandler *tryCreateRequestHandler(const client_server_protocol::Request &request,
                                            const QByteArray &userSessionId) const;
    // A 401 answer when the credentials the request was let in with would
    // let no new request in (UserAuthenticator::lapseOf); OK otherwise, and
    // for a request without a user. A request of many steps (a share into
    // many rooms) runs each only while they hold.
    JsonResponse credentialsRefusal() const;
    // Starts a handler made for the request. A storage failure before it
    // answered is answered as a server error through its responseCreated;
    // one after (in a receiver of the answer) is thrown on, the handler
    // deleted all the same.
    static void startRequestHandler(RequestHandler *handler);
    // Deletes the finished handlers still waiting for their deletion.
    static void deleteFinished();
    // Deletes every handler of the processor, finished or not, as their
    // owner goes: a stop ends the event loop before the turn that deletes a
    // finished one, or that runs the next step of one still under way.
    static void deleteAllOf(const NetworkMessageProcessor *processor);

    // Starts the handler; a storage failure that start leaves to its
    // caller answers a server error unless it answered already, so that no
    // request waits without an answer, holding its body and its place.
    void run();
    // Logs the failure and answers a server error unless answered already.
    void answerStorageFailure(const DataLayerException &exception);

public slots:
    virtual void start();

protected:
    virtual client_server_protocol::Request *createRequestWithError(JsonResponse *jsonResponse);
    // Owned by the caller; null when the request cannot be built.
    virtual client_server_protocol::Request *createRequest();
    virtual QJsonObject toJson(const client_server_protocol::Response &response);
    // A response that carries an error answers that error; otherwise 200
    // with toJson's object.
    virtual JsonResponse createJsonResponse(const client_server_protocol::Response &response);

protected slots:
    // Takes the response over.
    virtual void onResponseCreated(client_server_protocol::Response *response);

protected:
    // Writes the answer while the context lives and schedules the deletion.
    void finish(const JsonResponse &jsonResponse);
    // For an answer that is not JSON: the response to fill and send, or
    // null when the context is gone; schedules the deletion.
    HttpResponse *finishWithOwnAnswer();
    // The number after the first "/" of the path after "/api/v1/".
    bool parsePathId(qint64 *id) const;

private:
    qint64 m_userId = -1;
    QByteArray m_userSessionId;
    QByteArray m_webApiAccessTokenHash;
    QString m_basicUserName;
    QString m_passwordHash;
    QPointer<HttpRequestContext> m_context;
    NetworkMessageProcessor *m_networkMessageProcessor = nullptr;
    bool m_isFinished = false;
};

// The 500 answer to a response of another class than the endpoint's.
JsonResponse unexpectedResponse(const client_server_protocol::Response &response);

// A protocol endpoint whose toJson reads its own response class; any other
// class answers 500.
template<typename ProtocolResponse>
class JsonRequestHandlerOf : public JsonRequestHandler
{
protected:
    virtual QJsonObject toJsonOf(const ProtocolResponse &response) = 0;

    QJsonObject toJson(const client_server_protocol::Response &response) override
    {
        return toJsonOf(static_cast<const ProtocolResponse &>(response));
    }

    JsonResponse createJsonResponse(const client_server_protocol::Response &response) override
    {
        if (!dynamic_cast<const ProtocolResponse *>(&response))
            return unexpectedResponse(response);
        return JsonRequestHandler::createJsonResponse(response);
    }
};

} // namespace http_request_processor_impl
