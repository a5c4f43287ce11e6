#pragma once

#include "EngineEvent.h"
#include "ServerProperty.h"
#include "ServerPropertyEngine.h"

#include <optional>

class Engine;
class Storage;

namespace engine_impl {

// Keeps the three basic permission records decoded: effective permissions
// read one at every evaluation. The copies follow this engine's own writes
// and are dropped by clearCachedPermissions; a row written straight through
// the DAO is seen only after that.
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

public:
    void clearCachedPermissions();

private:
    // Writes and announces the property unless the stored one equals it.
    void setServerProperty(const ServerProperty &serverProperty);
    ServerProperty serverPropertyByType(const ServerPropertyType &type);

    Storage *m_storage;
    Engine *m_engine;
    std::optional<GlobalPermissions> m_basicGlobalPermissions;
    std::optional<RoomPermissions> m_basicPublicRoomPermissions;
    std::optional<RoomPermissions> m_basicPrivateRoomPermissions;
};

} // namespace engine_impl
