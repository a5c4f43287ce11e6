#pragma once

#include "DirectoryServerOptions.h"
#include "GlobalPermissions.h"
#include "RoomPermissions.h"
#include "SelfSignedSslCertificateOptions.h"
#include "ServerPropertyType.h"
#include "ServerPushNotificationOptions.h"
#include "ServerSslOptions.h"
#include "SmtpServerOptions.h"
#include "UserSelfRegistrationOptions.h"
#include "WebApiAccessTokens.h"

#include <QByteArray>
#include <QString>

// One administrator setting: its type and the blob of its record. The
// storage keeps one per type.
class ServerProperty
{
public:
    ServerProperty() = default;
    ServerProperty(ServerPropertyType type, const QByteArray &data);

    // Each gives a non-null property holding the argument's own blob.
    static ServerProperty fromBasicGlobalPermissions(const GlobalPermissions &permissions);
    static ServerProperty fromWebApiAccessTokens(const WebApiAccessTokens &tokens);
    static ServerProperty fromBasicPublicRoomPermissions(const RoomPermissions &permissions);
    static ServerProperty fromBasicPrivateRoomPermissions(const RoomPermissions &permissions);
    static ServerProperty fromServerSslOptions(const ServerSslOptions &options);
    static ServerProperty fromServerPushNotificationOptions(const ServerPushNotificationOptions &options);
    static ServerProperty fromDirectoryServerOptions(const DirectoryServerOptions &options);
    static ServerProperty fromSmtpServerOptions(const SmtpServerOptions &options);
    static ServerProperty fromUserSelfRegistrationOptions(const UserSelfRegistrationOptions &options);
    static ServerProperty fromServerId(const QByteArray &serverId);
    static ServerProperty fromSelfSignedSslCertificateOptions(const SelfSignedSslCertificateOptions &options);

    // A stored row: the blob is decoded into its record and written again,
    // so an unreadable blob becomes the record's fallback blob. Undefined
    // gives the null property; a type outside the table is logged and also
    // gives the null property.
    static ServerProperty fromTypeAndData(const ServerPropertyType &type, const QByteArray &data);

    bool isNull() const { return m_isNull; }
    ServerPropertyType type() const { return m_type; }
    const QByteArray &data() const { return m_data; }

    // Never Inherited: the stored record over all Granted. A null property
    // or one of another type gives all Granted.
    GlobalPermissions toBasicGlobalPermissions() const;
    RoomPermissions toBasicPublicRoomPermissions() const;
    RoomPermissions toBasicPrivateRoomPermissions() const;
    // The decoded record when the type matches, else the empty set, the null
    // record or an empty server id. Never the record's default options.
    WebApiAccessTokens toWebApiAccessTokens() const;
    ServerSslOptions toServerSslOptions() const;
    ServerPushNotificationOptions toServerPushNotificationOptions() const;
    DirectoryServerOptions toDirectoryServerOptions() const;
    SmtpServerOptions toSmtpServerOptions() const;
    UserSelfRegistrationOptions toUserSelfRegistrationOptions() const;
    QByteArray toServerId() const;
    SelfSignedSslCertificateOptions toSelfSignedSslCertificateOptions() const;

    // Secrets are masked as the records' own debug texts mask them.
    QString toString() const;

    friend bool operator==(const ServerProperty &, const ServerProperty &) = default;

private:
    RoomPermissions toRoomPermissions(ServerPropertyType type) const;

    bool m_isNull = true;
    ServerPropertyType m_type = ServerPropertyType::Undefined;
    QByteArray m_data;
};
