#include "RequestHandler.h"

#include "CorvanServer.h"
#include "DataLayerException.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "UserSessionPool.h"

#include <QDebug>
#include <QMetaMethod>
#include <QSet>

#include "client_server_protocol/ServerErrorEvent.h"

using client_server_protocol::Response;

namespace {

// Every handler not yet deleted: one that waits for a later step (a mail
// server, the directory, the thread pool) or for its deferred deletion has
// no other owner once a stop ends the event loop.
QSet<RequestHandler *> &requestHandlersAlive()
{
    static QSet<RequestHandler *> handlers;
    return handlers;
}

} // namespace

RequestHandler::RequestHandler()
{
    static const int responsePointerType = qRegisterMetaType<Response *>();
    Q_UNUSED(responsePointerType);
    requestHandlersAlive().insert(this);
}

RequestHandler::~RequestHandler()
{
    requestHandlersAlive().remove(this);
}

void RequestHandler::deleteAllOf(const CorvanServer *server)
{
    const QSet<RequestHandler *> alive = requestHandlersAlive();
    for (RequestHandler *handler : alive) {
        // One may take others along (its children).
        if (requestHandlersAlive().contains(handler) && handler->m_server == server)
            delete handler;
    }
}

void RequestHandler::init(qint64 userId, CorvanServer *server, const QByteArray &connectionId,
                          const QByteArray &userSessionId)
{
    m_userId = userId;
    m_server = server;
    m_connectionId = connectionId;
    m_userSessionId = userSessionId;
}

TcpConnection *RequestHandler::tcpConnection() const
{
    if (m_connectionId.isEmpty() || !m_server)
        return nullptr;
    return m_server->tcpConnectionPool()->connectionById(m_connectionId);
}

UserSession *RequestHandler::userSession() const
{
    if (m_userSessionId.isEmpty() || !m_server)
        return nullptr;
    return m_server->userSessionPool()->userSessionByUserSessionId(m_userSessionId);
}

void RequestHandler::startAndDeleteLater()
{
    finalize(handle());
}

Response *RequestHandler::handle()
{
    qCritical() << "Not implemented";
    return nullptr;
}

Response *RequestHandler::createStorageFailureResponse() const
{
    return createServerErrorResponse(QString::fromLatin1(StorageFailureText));
}

Response *RequestHandler::createServerErrorResponse(const QString &) const
{
    return nullptr;
}

void RequestHandler::runLaterStep(const std::function<void()> &step)
{
    try {
        step();
    } catch (const DataLayerException &exception) {
        qCritical().noquote() << exception.toString();
        answerServerError(QString::fromLatin1(StorageFailureText));
    }
}

void RequestHandler::finalize(Response *response)
{
    if (m_isFinalized) {
        qCritical() << "Request handler finalized twice; dropped:"
                    << (response ? response->type().name() : QStringLiteral("nullptr"));
        delete response;
        return;
    }
    if (!response) {
        // A step that failed without an answer (a thread-pool task stopped
        // by the crash guard): its client would wait for good.
        qCritical() << "response == nullptr";
        answerServerError(QString::fromLatin1(FailureText));
        return;
    }
    m_isFinalized = true;
    // Before the emission, whose receiver may throw.
    deleteLater();
    if (isSignalConnected(QMetaMethod::fromSignal(&RequestHandler::responseCreated))) {
        emit responseCreated(response);
    } else {
        // The receiver went away (a closed connection); nobody else owns it.
        delete response;
    }
}

void RequestHandler::answerServerError(const QString &text)
{
    if (m_isFinalized)
        return;
    if (Response *response = createServerErrorResponse(text))
        return finalize(response);
    // A request with no error answer of its own: a binary client gets the
    // error event a refused one gets, a web receiver answers its own error
    // to the null.
    m_isFinalized = true;
    deleteLater();
    if (TcpConnection *connection = tcpConnection())
        connection->sendToClient(client_server_protocol::ServerErrorEvent(text));
    emit responseCreated(nullptr);
}
