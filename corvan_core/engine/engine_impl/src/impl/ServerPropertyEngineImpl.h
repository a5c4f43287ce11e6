#pragma once

#include "EngineEvent.h"
#include "ServerPropertyEngine.h"

class Engine;
class Storage;

namespace engine_impl {

// Every operation logs "Not implemented yet" and answers null or empty until its body arrives.
class ServerPropertyEngineImpl : public ServerPropertyEngine
{
    Q_OBJECT

public:
    ServerPropertyEngineImpl(Storage *storage, Engine *engine);

    GlobalPermissions basicGlobalPermissions() override;
    void setBasicGlobalPermissions(const GlobalPermissions &permissions) override;
    RoomPermissions basicPublicRoomPermissions() override;
    void setBasicPublicRoomPermissions(const RoomPermissions &permissions) override;
    RoomPermissions basicPrivateRoomPermissions() override;
    void setBasicPrivateRoomPermissions(const RoomPermissions &permissions) override;
    WebApiAccessTokens webApiAccessTokens() override;
    void setWebApiAccessTokens(const WebApiAccessTokens &tokens) override;
    ServerSslOptions serverSslOptions() override;
    void setServerSslOptions(const ServerSslOptions &options) override;
    ServerPushNotificationOptions serverPushNotificationOptions() override;
    void setServerPushNotificationOptions(const ServerPushNotificationOptions &options) override;
    DirectoryServerOptions directoryServerOptions() override;
    void setDirectoryServerOptions(const DirectoryServerOptions &options) override;
    SmtpServerOptions smtpServerOptions() override;
    void setSmtpServerOptions(const SmtpServerOptions &options) override;
    UserSelfRegistrationOptions userSelfRegistrationOptions() override;
    void setUserSelfRegistrationOptions(const UserSelfRegistrationOptions &options) override;
    QByteArray serverId() override;
    void setServerId(const QByteArray &serverId) override;
    SelfSignedSslCertificateOptions selfSignedSslCertificateOptions() override;
    void setSelfSignedSslCertificateOptions(const SelfSignedSslCertificateOptions &options) override;

signals:
    void engineEvent(const EngineEvent &event);

private:
    Storage *m_storage;
    Engine *m_engine;
};

} // namespace engine_impl
