#include "NetworkMessageProcessorImpl.h"

#include "InlineRelays.h"
#include "PermissionChecker.h"
#include "RequestFieldBounds.h"
#include "RequestHandlerFactories.h"

#include "CorvanServer.h"
#include "DataLayerException.h"
#include "Engine.h"
#include "NetworkMessageStatistician.h"
#include "RequestHandler.h"
#include "TcpConnection.h"
#include "UserEngine.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"

#include <QPointer>

#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"
#include "client_server_protocol/ServerErrorEvent.h"

namespace network_message_processor_impl {

namespace {

using namespace client_server_protocol;

// The handler's one response goes to the connection, which takes it over
// during the emission; a connection gone by then drops the link. A handler
// that answers later counts as under way on the connection until it goes.
// A storage failure (a full disk) while the handler runs is answered as a
// server error instead of leaving the request unanswered.
void startOnConnection(RequestHandler *handler, TcpConnection *connection)
{
    QObject::connect(handler, &RequestHandler::responseCreated, connection,
                     &TcpConnection::sendToClientWithDeletion);
    const QPointer<RequestHandler> guard(handler);
    try {
        handler->startAndDeleteLater();
        if (guard && !guard->isFinalized()) {
            connection->requestStarted();
            QObject::connect(guard, &QObject::destroyed, connection, &TcpConnection::requestFinished);
        }
    } catch (const DataLayerException &exception) {
        qCritical() << exception.toString();
        if (guard)
            guard->answerServerError(QString::fromLatin1(RequestHandler::StorageFailureText));
        else
            connection->sendToClient(ServerErrorEvent(QString::fromLatin1(RequestHandler::StorageFailureText)));
    }
}

// The request's own error reply, or an error event for a message that has
// none.
void refuseOnConnection(const NetworkMessage &message, const QString &text, TcpConnection *connection)
{
    if (message.isRequest()) {
        const QSharedPointer<Response> errorResponse =
            NetworkMessage::createErrorResponse(static_cast<const Request &>(message), ResponseError(text));
        if (errorResponse) {
            connection->sendToClient(*errorResponse);
            return;
        }
    }
    connection->sendToClient(ServerErrorEvent(text));
}

} // namespace

NetworkMessageProcessorImpl::NetworkMessageProcessorImpl(CorvanServer *server, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_statistician(new NetworkMessageStatistician(this))
{
    m_statistician->setObjectName(QStringLiteral("[TCP] NetworkMessageStatistician"));
}

void NetworkMessageProcessorImpl::onNetworkMessage(const NetworkMessage &message, TcpConnection *connection)
{
    // Timed whatever the outcome.
    m_statistician->onProcessingStarted();
    dispatch(message, connection);
    m_statistician->onProcessingFinished(message.type());
}

void NetworkMessageProcessorImpl::dispatch(const NetworkMessage &message, TcpConnection *connection)
{
    // Before any handler, check or log line sees a value: a field of
    // megabytes costs nothing more than its refusal.
    if (const QString refusal = RequestFieldBounds::refusal(message); !refusal.isEmpty()) {
        qWarning().noquote() << refusal;
        refuseOnConnection(message, refusal, connection);
        return;
    }
    // Served whether or not the connection belongs to a session, and with
    // no permission check.
    if (message.isRequest()) {
        if (RequestHandler *handler =
                network_message_processor_impl::createStatelessRequestHandler(message, m_server, connection->id())) {
            startOnConnection(handler, connection);
            return;
        }
    }
    UserSession *session = m_server->userSessionPool()->userSessionByUserSessionId(connection->userSessionId());
    // An ending session waits only to take its last answers along: a
    // message right behind a logout, or a password change, acts for nobody.
    if (!session || session->isEnding()) {
        connection->sendToClient(ServerErrorEvent(QStringLiteral("You need to login first to perform this action: ")
                                                  + message.toString()));
        return;
    }
    // Refused and unhandled messages keep the session alive too.
    session->userSessionExpirer()->restart();
    const Permission permission = checkPermission(message, session->userId());
    if (!permission.isGranted()) {
        refuseOnConnection(message, permission.toString(), connection);
        return;
    }
    if (message.isRequest()) {
        if (RequestHandler *handler = network_message_processor_impl::createRequestHandler(
                message, session->userId(), session->userSessionId(), m_server, connection->id())) {
            startOnConnection(handler, connection);
            return;
        }
    }
    if (relayInline(message, m_server, session, connection))
        return;
    connection->sendToClient(ServerErrorEvent(QStringLiteral("Unhandled case: %1").arg(message.type().toInt())));
}

Permission NetworkMessageProcessorImpl::checkPermission(const NetworkMessage &message, qint64 userId) const
{
    const Permission permission = PermissionChecker(userId, m_server->engine()).checkPermission(message);
    if (!permission.isGranted()) {
        const QString explanation = permission.explanation();
        qWarning() << QStringLiteral("Permission denied, operation '%1', user '%2', denial reason: '%3'")
                          .arg(message.type().name(),
                               m_server->engine()->userEngine()->findUserByUserId(userId).userName(),
                               explanation.isEmpty() ? QStringLiteral("Not specified") : explanation);
    }
    return permission;
}

RequestHandler *NetworkMessageProcessorImpl::createStatelessRequestHandler(const NetworkMessage &message) const
{
    return network_message_processor_impl::createStatelessRequestHandler(message, m_server, QByteArray());
}

RequestHandler *NetworkMessageProcessorImpl::createRequestHandler(const NetworkMessage &message, qint64 userId,
                                                                  const QByteArray &userSessionId) const
{
    return network_message_processor_impl::createRequestHandler(message, userId, userSessionId, m_server,
                                                                QByteArray());
}

} // namespace network_message_processor_impl
