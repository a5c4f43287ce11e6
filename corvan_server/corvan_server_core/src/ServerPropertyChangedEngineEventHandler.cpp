/*
 * Translates a changed server property into the client event for its type and sends it to one of
 * two audiences. handle() picks both by the property type; option records go through
 * sendToAdministrators(), which can be called on its own as well. Nothing is stored between calls:
 * values come from the property engine or the event, and receivers are looked up when a message is
 * sent.
 */
#include "ServerPropertyChangedEngineEventHandler.h"

#include "AdminUserIdsCache.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "ServerPropertyEngine.h"
#include "TcpConnectionFinder.h"
#include "client_server_protocol/BasicGlobalPermissionsChangedEvent.h"
#include "client_server_protocol/BasicPrivateRoomPermissionsChangedEvent.h"
#include "client_server_protocol/BasicPublicRoomPermissionsChangedEvent.h"
#include "client_server_protocol/DirectoryServerOptionsChangedEvent.h"
#include "client_server_protocol/ServerPushNotificationOptionsChangedEvent.h"
#include "client_server_protocol/ServerSslOptionsChangedEvent.h"
#include "client_server_protocol/SmtpServerOptionsChangedEvent.h"

using namespace client_server_protocol;

ServerPropertyChangedEngineEventHandler::ServerPropertyChangedEngineEventHandler(CorvanServer *server,
                                                                                 QObject *parent)
    : QObject(parent)
    , m_server(server)
{
}

void ServerPropertyChangedEngineEventHandler::handle(const ServerPropertyChangedEngineEvent &event)
{
    // Most cases send the value the engine holds now, the event serving just to name what changed.
    ServerPropertyEngine *properties = m_server->engine()->serverPropertyEngine();
    const TcpConnectionFinder finder(m_server);
    switch (event.serverProperty().type().value()) {
    case ServerPropertyType::BasicGlobalPermissions:
        finder.connectionsOfAllUserSessions().sendToClient(
            BasicGlobalPermissionsChangedEvent(properties->basicGlobalPermissions()));
        break;
    case ServerPropertyType::BasicPublicRoomPermissions:
        finder.connectionsOfAllUserSessions().sendToClient(
            BasicPublicRoomPermissionsChangedEvent(properties->basicPublicRoomPermissions()));
        break;
    case ServerPropertyType::BasicPrivateRoomPermissions:
        finder.connectionsOfAllUserSessions().sendToClient(
            BasicPrivateRoomPermissionsChangedEvent(properties->basicPrivateRoomPermissions()));
        break;
    case ServerPropertyType::ServerSslOptions:
        // Secrets are stripped before the event is built, as sendToAdministrators() passes on what
        // it gets unfiltered.
        sendToAdministrators(ServerSslOptionsChangedEvent(properties->serverSslOptions().withoutSecrets()));
        break;
    case ServerPropertyType::ServerPushNotificationOptions:
        sendToAdministrators(ServerPushNotificationOptionsChangedEvent(properties->serverPushNotificationOptions()));
        break;
    case ServerPropertyType::DirectoryServerOptions:
        sendToAdministrators(DirectoryServerOptionsChangedEvent(properties->directoryServerOptions().withoutSecrets()));
        break;
    case ServerPropertyType::SmtpServerOptions:
        // Here the value comes from the event's own property instead of the engine.
        sendToAdministrators(
            SmtpServerOptionsChangedEvent(event.serverProperty().toSmtpServerOptions().withoutSecrets()));
        break;
    // A type without a case is not announced, and no warning is given.
    default:
        break;
    }
}

void ServerPropertyChangedEngineEventHandler::sendToAdministrators(const NetworkMessage &message)
{
    // The administrators are asked for anew with each message, so no list of them is kept here.
    TcpConnectionFinder(m_server).connectionsOfUsers(m_server->adminUserIdsCache()->adminUserIds()).sendToClient(message);
}
