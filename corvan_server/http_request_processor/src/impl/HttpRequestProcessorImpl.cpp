#include "HttpRequestProcessorImpl.h"

#include "AttachmentFileStorage.h"
#include "CorvanServer.h"
#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpContent.h"
#include "HttpResponse.h"
#include "HttpServer.h"
#include "JsonRequestHandler.h"
#include "JsonResponse.h"
#include "JsonRoutes.h"
#include "NetworkMessageProcessor.h"
#include "TcpConnectionOutbox.h"
#include "TcpConnectionPool.h"
#include "SocketTypeDetector.h"
#include "TcpListener.h"
#include "events/WebSocketServer.h"
#include "UserAuthenticator.h"
#include "WebClientPath.h"
#include "WebClientSources.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace http_request_processor_impl {

HttpRequestProcessorImpl::HttpRequestProcessorImpl(CorvanServer *server,
                                                   NetworkMessageProcessor *networkMessageProcessor,
                                                   const QString &webRootDir, QObject *parent)
    : HttpRequestProcessor(parent)
    , m_networkMessageProcessor(networkMessageProcessor)
    , m_webRootDir(webRootDir)
    , m_httpServer(new HttpServer(this))
    , m_userAuthenticator(new UserAuthenticator(server, this))
    , m_socketTypeDetector(new SocketTypeDetector(QLatin1String(EventPath), this))
    , m_webClientSources(new WebClientSources(this))
    , m_webSocketServer(new WebSocketServer(server, this))
{
    m_httpServer->setMaxDefinedBodySize(MaxJsonBodySize);
    // Uploaded files arrive where they can become attachments by rename;
    // what a run that ended abruptly left there goes first.
    AttachmentFileStorage *attachmentFiles = AttachmentFileStorage::instance(server);
    attachmentFiles->removeIncomingFiles();
    m_httpServer->setPartFileFolder(attachmentFiles->incomingFolderPath());
    // Sockets, TLS, heads, bodies and answers are handled in socket threads
    // apart from the binary protocol's; the handlers run here.
    m_httpServer->setConnectionThreads(&TcpConnectionPool::otherSocketThread);
    m_httpServer->setRequestHeadCheck([this](HttpRequestContext *head) { return checkCredentials(head); });
    // An answer that reports a write leaves once the write is on disk, as
    // the binary protocol's do.
    m_httpServer->setAnswerGate([outbox = server->tcpConnectionPool()->outbox()](std::function<void(bool)> release) {
        outbox->afterStored(std::move(release));
    });
    connect(m_httpServer, &HttpServer::httpRequest, this, &HttpRequestProcessorImpl::onHttpRequest);
    connect(m_socketTypeDetector, &SocketTypeDetector::newTcpSocketConnection, m_httpServer,
            &HttpServer::handleIncomingConnection);
    connect(m_socketTypeDetector, &SocketTypeDetector::newWebSocketConnection, this,
            &HttpRequestProcessorImpl::onWebSocketConnection);
}

HttpRequestProcessorImpl::~HttpRequestProcessorImpl()
{
    JsonRequestHandler::deleteAllOf(m_networkMessageProcessor);
}

void HttpRequestProcessorImpl::handleHttpConnection(QTcpSocket *tcpSocket)
{
    // A response leaves in several writes (head, body); without this the
    // later ones wait for the peer's delayed acknowledgement.
    tcpSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socketTypeDetector->handleConnection(tcpSocket);
}

QList<QWebSocket *> HttpRequestProcessorImpl::eventSockets() const
{
    return m_webSocketServer->webSockets();
}

void HttpRequestProcessorImpl::onWebSocketConnection(QTcpSocket *tcpSocket)
{
    m_webSocketServer->takeOver(tcpSocket);
}

void HttpRequestProcessorImpl::onHttpRequest(HttpRequestContext *context)
{
    HttpRequest *request = context->request();
    HttpResponse *response = context->response();

    const QString host = request->headers().header(QStringLiteral("host"));
    if (host.isEmpty()) {
        response->sendStatusCode(400);
        return;
    }
    // A socket without TLS support counts as encrypted.
    if (!request->isEncrypted()) {
        response->sendRedirect(QStringLiteral("https://") + host + request->uri(), 301);
        return;
    }
    addCommonHeaders(response);
    if (request->method() == HttpMethod::Options) {
        response->sendStatusCode(200);
        return;
    }
    if (request->path().startsWith(QLatin1String("/api/v")))
        routeJsonRequest(context);
    else if (!serveWebClient(context, m_webRootDir, m_webClientSources))
        response->sendStatusCode(404);
}

void HttpRequestProcessorImpl::addCommonHeaders(HttpResponse *response)
{
    HttpContent &headers = response->headers();
    headers.setHeader(QStringLiteral("Access-Control-Allow-Headers"),
                      QStringLiteral("Authorization, Origin, X-Requested-With, Content-Type, Accept, X-Filter"));
    headers.setHeader(QStringLiteral("Access-Control-Allow-Methods"),
                      QStringLiteral("HEAD, GET, OPTIONS, POST, PUT, DELETE"));
    headers.setHeader(QStringLiteral("Cache-Control"),
                      QStringLiteral("private, max-age=0, s-maxage=0, no-cache, no-store"));
}

HttpServer::HeadVerdict HttpRequestProcessorImpl::checkCredentials(HttpRequestContext *head)
{
    const HttpRequest *request = head->request();
    const bool isApi = request->path().startsWith(QLatin1String("/api/v"));
    const bool isLogin = isApi && jsonLoginRoute().pathMatcher().matches(*request);
    HttpResponse *response = head->response();
    if (isApi && !isLogin) {
        const UserAuthResult auth = m_userAuthenticator->authenticate(*head);
        if (auth.isOk()) {
            // A large body may take longer than the session's time-out.
            m_userAuthenticator->holdSessionWhile(auth, head);
            return HttpServer::HeadVerdict::ReadBody;
        }
        addCommonHeaders(response);
        response->setContentType(QStringLiteral("application/json"));
        auth.writeTo(response);
        return HttpServer::HeadVerdict::Answered;
    }
    // What needs no credentials stores no body, in memory or on disk: only
    // a log-in's small JSON is read, and the web client's files take none.
    const HttpContent &headers = request->headers();
    if (isLogin && !headers.isMultipartFormData() && headers.contentLength() <= MaxAnonymousBodySize)
        return HttpServer::HeadVerdict::ReadAnonymousBody;
    addCommonHeaders(response);
    if (!isLogin) {
        response->sendStatusCode(413);
        return HttpServer::HeadVerdict::Answered;
    }
    response->setContentType(QStringLiteral("application/json"));
    JsonResponse(413, QStringLiteral("A log-in is a JSON body of at most %1 bytes").arg(MaxAnonymousBodySize))
        .writeTo(response);
    return HttpServer::HeadVerdict::Answered;
}

void HttpRequestProcessorImpl::routeJsonRequest(HttpRequestContext *context)
{
    context->response()->setContentType(QStringLiteral("application/json"));
    // A log-in names nobody yet: no result.
    const auto startHandler = [this, context](const JsonRoute &route, const UserAuthResult *auth) {
        JsonRequestHandler *handler = route.create();
        handler->init(auth ? auth->user().userId() : -1, auth ? auth->userSessionId() : QByteArray(), context,
                      m_networkMessageProcessor);
        if (auth) {
            handler->setCredentials(auth->webApiAccessTokenHash(), auth->basicUserName(), auth->passwordHash());
            // Its steps, a share's copies of a large file among them, too.
            m_userAuthenticator->holdSessionWhile(*auth, handler);
        }
        handler->run();
    };
    if (jsonLoginRoute().pathMatcher().matches(*context->request())) {
        startHandler(jsonLoginRoute(), nullptr);
        return;
    }
    const UserAuthResult auth = m_userAuthenticator->authenticate(*context);
    if (!auth.isOk()) {
        auth.writeTo(context->response());
        return;
    }
    for (const JsonRoute &route : jsonRoutes()) {
        if (route.pathMatcher().matches(*context->request())) {
            startHandler(route, &auth);
            return;
        }
    }
    JsonResponse(QStringLiteral("Wrong request path")).writeTo(context->response());
}

bool HttpRequestProcessorImpl::serveWebClient(HttpRequestContext *context, const QString &webRootDir,
                                              WebClientSources *sources)
{
    QString path = context->request()->path();
    if (!WebClientPath::isWebClientPath(path))
        return false;
    if (path == QLatin1String("/"))
        path = QStringLiteral("/index.html");
    HttpResponse *response = context->response();
    // Once here, so that neither source sees a path that leaves its root.
    const QString normalizedPath = WebClientPath::normalized(path);
    if (!webRootDir.isEmpty()) {
        if (normalizedPath.isNull()) {
            response->setStatusCode(404);
            response->sendMessageBody(
                htmlPage(QStringLiteral("Resource not found: ") + path.toHtmlEscaped()).toUtf8());
        } else {
            serveWebRootFile(normalizedPath, context, webRootDir);
        }
        return true;
    }
    const QByteArray data = normalizedPath.isNull() ? QByteArray() : sources->fileData(normalizedPath);
    if (data.isEmpty()) {
        response->setStatusCode(404);
        // The path is the client's own text: never markup on our page.
        response->sendMessageBody((QStringLiteral("Resource not found: ") + path.toHtmlEscaped()).toUtf8());
    } else {
        response->sendMessageBody(data);
    }
    return true;
}

void HttpRequestProcessorImpl::serveWebRootFile(const QString &path, HttpRequestContext *context,
                                                const QString &webRootDir)
{
    HttpResponse *response = context->response();
    const QFileInfo file(webRootDir + QLatin1Char('/') + path);
    const QString rootPath = QFileInfo(webRootDir).canonicalFilePath();
    const QString root = rootPath.endsWith(QLatin1Char('/')) ? rootPath : rootPath + QLatin1Char('/');
    // Links are followed, but only to files inside the web root; the pages
    // name the path asked for, never where the file lies.
    const QString resolved = file.canonicalFilePath();
    if (!file.isFile() || rootPath.isEmpty() || !resolved.startsWith(root)) {
        response->setStatusCode(404);
        response->sendMessageBody(htmlPage(QStringLiteral("Resource not found: ") + path.toHtmlEscaped()).toUtf8());
        return;
    }
    // Sent from the file as the peer takes it: anyone may ask, and a copy
    // per request held for a client that reads slowly or not at all would
    // let a few connections fill the memory.
    auto body = std::make_unique<QFile>(resolved);
    if (!body->open(QIODevice::ReadOnly)) {
        qWarning() << "Cannot open web root file" << resolved << body->errorString();
        response->setStatusCode(500);
        response->sendMessageBody(htmlPage(QStringLiteral("Cannot read file: ") + path.toHtmlEscaped()).toUtf8());
        return;
    }
    // Held while the peer reads: the last descriptors stay for the storage.
    if (TcpListener::isWithinDescriptorHeadroom(body->handle())) {
        response->setStatusCode(503);
        response->sendMessageBody(htmlPage(QStringLiteral("Server busy, try again later")).toUtf8());
        return;
    }
    response->setMessageBody(body.release());
}

QString HttpRequestProcessorImpl::htmlPage(const QString &text)
{
    return QStringLiteral("<html>\r\n<body>\r\n") + text + QStringLiteral("\r\n</body>\r\n</html>\r\n");
}

} // namespace http_request_processor_impl
