#include "ServerPropertyEngineImpl.h"

#include "Engine.h"

#include <QDebug>

namespace engine_impl {

ServerPropertyEngineImpl::ServerPropertyEngineImpl(Storage *storage, Engine *engine)
    : ServerPropertyEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

GlobalPermissions ServerPropertyEngineImpl::basicGlobalPermissions()
{
    qCritical() << "Not implemented yet";
    return GlobalPermissions();
}

void ServerPropertyEngineImpl::setBasicGlobalPermissions(const GlobalPermissions &)
{
    qCritical() << "Not implemented yet";
}

RoomPermissions ServerPropertyEngineImpl::basicPublicRoomPermissions()
{
    qCritical() << "Not implemented yet";
    return RoomPermissions();
}

void ServerPropertyEngineImpl::setBasicPublicRoomPermissions(const RoomPermissions &)
{
    qCritical() << "Not implemented yet";
}

RoomPermissions ServerPropertyEngineImpl::basicPrivateRoomPermissions()
{
    qCritical() << "Not implemented yet";
    return RoomPermissions();
}

void ServerPropertyEngineImpl::setBasicPrivateRoomPermissions(const RoomPermissions &)
{
    qCritical() << "Not implemented yet";
}

WebApiAccessTokens ServerPropertyEngineImpl::webApiAccessTokens()
{
    qCritical() << "Not implemented yet";
    return WebApiAccessTokens();
}

void ServerPropertyEngineImpl::setWebApiAccessTokens(const WebApiAccessTokens &)
{
    qCritical() << "Not implemented yet";
}

ServerSslOptions ServerPropertyEngineImpl::serverSslOptions()
{
    qCritical() << "Not implemented yet";
    return ServerSslOptions();
}

void ServerPropertyEngineImpl::setServerSslOptions(const ServerSslOptions &)
{
    qCritical() << "Not implemented yet";
}

ServerPushNotificationOptions ServerPropertyEngineImpl::serverPushNotificationOptions()
{
    qCritical() << "Not implemented yet";
    return ServerPushNotificationOptions();
}

void ServerPropertyEngineImpl::setServerPushNotificationOptions(const ServerPushNotificationOptions &)
{
    qCritical() << "Not implemented yet";
}

DirectoryServerOptions ServerPropertyEngineImpl::directoryServerOptions()
{
    qCritical() << "Not implemented yet";
    return DirectoryServerOptions();
}

void ServerPropertyEngineImpl::setDirectoryServerOptions(const DirectoryServerOptions &)
{
    qCritical() << "Not implemented yet";
}

SmtpServerOptions ServerPropertyEngineImpl::smtpServerOptions()
{
    qCritical() << "Not implemented yet";
    return SmtpServerOptions();
}

void ServerPropertyEngineImpl::setSmtpServerOptions(const SmtpServerOptions &)
{
    qCritical() << "Not implemented yet";
}

UserSelfRegistrationOptions ServerPropertyEngineImpl::userSelfRegistrationOptions()
{
    qCritical() << "Not implemented yet";
    return UserSelfRegistrationOptions();
}

void ServerPropertyEngineImpl::setUserSelfRegistrationOptions(const UserSelfRegistrationOptions &)
{
    qCritical() << "Not implemented yet";
}

QByteArray ServerPropertyEngineImpl::serverId()
{
    qCritical() << "Not implemented yet";
    return QByteArray();
}

void ServerPropertyEngineImpl::setServerId(const QByteArray &)
{
    qCritical() << "Not implemented yet";
}

SelfSignedSslCertificateOptions ServerPropertyEngineImpl::selfSignedSslCertificateOptions()
{
    qCritical() << "Not implemented yet";
    return SelfSignedSslCertificateOptions();
}

void ServerPropertyEngineImpl::setSelfSignedSslCertificateOptions(const SelfSignedSslCertificateOptions &)
{
    qCritical() << "Not implemented yet";
}

} // namespace engine_impl
