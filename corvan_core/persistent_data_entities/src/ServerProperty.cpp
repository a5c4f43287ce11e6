/*
 * Wraps differently shaped server settings in one form, a type tag plus a blob, so they can be
 * stored and compared alike. Factories encode a record into the blob, and the matching readers
 * decode it again on each call, since no decoded copy is kept. A reader first checks the tag, so
 * asking for the wrong setting gives a fallback instead of misreading foreign bytes. Permission
 * readers go further and resolve the stored record over a fully granted layer.
 */
#include "ServerProperty.h"

#include "GlobalPermissionsLayers.h"
#include "RoomPermissionsLayers.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QDebug>

// Takes the blob as it is and never yields a null property, even for Undefined; fromTypeAndData is
// the path that decodes and rewrites the blob first.
ServerProperty::ServerProperty(ServerPropertyType type, const QByteArray &data)
    : m_isNull(false)
    , m_type(type)
    , m_data(data)
{
}

// Inherited fields are kept in the blob but do not come back from toBasicGlobalPermissions, which
// resolves them to Granted.
ServerProperty ServerProperty::fromBasicGlobalPermissions(const GlobalPermissions &permissions)
{
    return ServerProperty(ServerPropertyType::BasicGlobalPermissions, permissions.toByteArray());
}

ServerProperty ServerProperty::fromWebApiAccessTokens(const WebApiAccessTokens &tokens)
{
    return ServerProperty(ServerPropertyType::WebApiAccessTokens, tokens.toByteArray());
}

ServerProperty ServerProperty::fromBasicPublicRoomPermissions(const RoomPermissions &permissions)
{
    return ServerProperty(ServerPropertyType::BasicPublicRoomPermissions, permissions.toByteArray());
}

ServerProperty ServerProperty::fromBasicPrivateRoomPermissions(const RoomPermissions &permissions)
{
    return ServerProperty(ServerPropertyType::BasicPrivateRoomPermissions, permissions.toByteArray());
}

ServerProperty ServerProperty::fromServerSslOptions(const ServerSslOptions &options)
{
    return ServerProperty(ServerPropertyType::ServerSslOptions, options.toByteArray());
}

ServerProperty ServerProperty::fromServerPushNotificationOptions(const ServerPushNotificationOptions &options)
{
    return ServerProperty(ServerPropertyType::ServerPushNotificationOptions, options.toByteArray());
}

ServerProperty ServerProperty::fromDirectoryServerOptions(const DirectoryServerOptions &options)
{
    return ServerProperty(ServerPropertyType::DirectoryServerOptions, options.toByteArray());
}

ServerProperty ServerProperty::fromSmtpServerOptions(const SmtpServerOptions &options)
{
    return ServerProperty(ServerPropertyType::SmtpServerOptions, options.toByteArray());
}

ServerProperty ServerProperty::fromUserSelfRegistrationOptions(const UserSelfRegistrationOptions &options)
{
    return ServerProperty(ServerPropertyType::UserSelfRegistrationOptions, options.toByteArray());
}

// The id has no record class, so its raw bytes are the blob, without any framing.
ServerProperty ServerProperty::fromServerId(const QByteArray &serverId)
{
    return ServerProperty(ServerPropertyType::ServerId, serverId);
}

// Null options give a non-null property with an empty blob, which
// toSelfSignedSslCertificateOptions reads back as the null record.
ServerProperty ServerProperty::fromSelfSignedSslCertificateOptions(const SelfSignedSslCertificateOptions &options)
{
    return ServerProperty(ServerPropertyType::SelfSignedSslCertificateOptions, options.toByteArray());
}

// Decoding and rewriting puts a row into the form the current record classes write, which matters
// because properties are compared by their blob bytes. The switch has no default label, so a
// compiler that warns about unhandled enumerators can point out a new type that is missing here.
ServerProperty ServerProperty::fromTypeAndData(const ServerPropertyType &type, const QByteArray &data)
{
    switch (type.value()) {
    case ServerPropertyType::Undefined:
        return ServerProperty();
    case ServerPropertyType::BasicGlobalPermissions:
        return ServerProperty(type, GlobalPermissions::fromByteArrayOrDefault(data).toByteArray());
    case ServerPropertyType::WebApiAccessTokens:
        return ServerProperty(type, WebApiAccessTokens::fromByteArrayOrEmpty(data).toByteArray());
    case ServerPropertyType::BasicPublicRoomPermissions:
    case ServerPropertyType::BasicPrivateRoomPermissions:
        return ServerProperty(type, RoomPermissions::fromByteArrayOrDefault(data).toByteArray());
    case ServerPropertyType::ServerSslOptions:
        return ServerProperty(type, ServerSslOptions::fromByteArray(data).toByteArray());
    // The rewritten blob does not carry the null state. An unreadable blob is logged, becomes the
    // null record and is written as one false, so toServerPushNotificationOptions later returns a
    // non-null record with notifications off.
    case ServerPropertyType::ServerPushNotificationOptions:
        return ServerProperty(type, ServerPushNotificationOptions::fromByteArray(data).toByteArray());
    case ServerPropertyType::DirectoryServerOptions:
        return ServerProperty(type, DirectoryServerOptions::fromByteArray(data).toByteArray());
    case ServerPropertyType::SmtpServerOptions:
        return ServerProperty(type, SmtpServerOptions::fromByteArray(data).toByteArray());
    case ServerPropertyType::UserSelfRegistrationOptions:
        return ServerProperty(type, UserSelfRegistrationOptions::fromByteArray(data).toByteArray());
    // There is nothing to decode, so any bytes are accepted, including none.
    case ServerPropertyType::ServerId:
        return ServerProperty(type, data);
    case ServerPropertyType::SelfSignedSslCertificateOptions:
        return ServerProperty(type, SelfSignedSslCertificateOptions::fromByteArray(data).toByteArray());
    }
    // Reached only by a type built from a value without an enumerator, such as a cast 5.
    // ServerPropertyType::fromInt(5) would already have given Undefined, which is handled above.
    qCritical() << "Unhandled:" << type.name();
    return ServerProperty();
}

GlobalPermissions ServerProperty::toBasicGlobalPermissions() const
{
    if (m_isNull)
        return GlobalPermissions::allGranted();
    // Stays at its default when the type does not match, so the layers below then resolve to all
    // Granted.
    GlobalPermissions stored;
    if (m_type == ServerPropertyType::BasicGlobalPermissions)
        stored = GlobalPermissions::fromByteArrayOrDefault(m_data);
    GlobalPermissionsLayers layers;
    // Order matters: layers run from general to particular, so the granted base comes first and
    // the stored record overrides it. If the record denies one permission and leaves the others
    // Inherited, the result denies that one and grants the others.
    layers.append(GlobalPermissions::allGranted());
    layers.append(stored);
    return layers.resolve();
}

// Shared by the public and private room readers. The caller names the type it expects, so a
// property holding private room permissions that is asked for the public ones gives all Granted,
// not the private record.
RoomPermissions ServerProperty::toRoomPermissions(ServerPropertyType type) const
{
    if (m_isNull)
        return RoomPermissions::allGranted();
    RoomPermissions stored;
    if (m_type == type)
        stored = RoomPermissions::fromByteArrayOrDefault(m_data);
    RoomPermissionsLayers layers;
    // Neither layer is restrict-only; the stored record is an ordinary layer above the granted
    // base.
    layers.append(RoomPermissions::allGranted(), false);
    layers.append(stored, false);
    return layers.resolve();
}

RoomPermissions ServerProperty::toBasicPublicRoomPermissions() const
{
    return toRoomPermissions(ServerPropertyType::BasicPublicRoomPermissions);
}

RoomPermissions ServerProperty::toBasicPrivateRoomPermissions() const
{
    return toRoomPermissions(ServerPropertyType::BasicPrivateRoomPermissions);
}

WebApiAccessTokens ServerProperty::toWebApiAccessTokens() const
{
    // No separate null check is needed here or in the readers below: a null property has type
    // Undefined, which matches none of them.
    if (m_type != ServerPropertyType::WebApiAccessTokens)
        return WebApiAccessTokens();
    return WebApiAccessTokens::fromByteArrayOrEmpty(m_data);
}

ServerSslOptions ServerProperty::toServerSslOptions() const
{
    if (m_type != ServerPropertyType::ServerSslOptions)
        return ServerSslOptions();
    return ServerSslOptions::fromByteArray(m_data);
}

ServerPushNotificationOptions ServerProperty::toServerPushNotificationOptions() const
{
    if (m_type != ServerPropertyType::ServerPushNotificationOptions)
        return ServerPushNotificationOptions();
    return ServerPushNotificationOptions::fromByteArray(m_data);
}

DirectoryServerOptions ServerProperty::toDirectoryServerOptions() const
{
    if (m_type != ServerPropertyType::DirectoryServerOptions)
        return DirectoryServerOptions();
    return DirectoryServerOptions::fromByteArray(m_data);
}

SmtpServerOptions ServerProperty::toSmtpServerOptions() const
{
    if (m_type != ServerPropertyType::SmtpServerOptions)
        return SmtpServerOptions();
    return SmtpServerOptions::fromByteArray(m_data);
}

UserSelfRegistrationOptions ServerProperty::toUserSelfRegistrationOptions() const
{
    if (m_type != ServerPropertyType::UserSelfRegistrationOptions)
        return UserSelfRegistrationOptions();
    return UserSelfRegistrationOptions::fromByteArray(m_data);
}

// An empty result can mean a null property, another type or a stored id that is itself empty;
// check isNull and type to tell them apart.
QByteArray ServerProperty::toServerId() const
{
    if (m_type != ServerPropertyType::ServerId)
        return QByteArray();
    return m_data;
}

SelfSignedSslCertificateOptions ServerProperty::toSelfSignedSslCertificateOptions() const
{
    if (m_type != ServerPropertyType::SelfSignedSslCertificateOptions)
        return SelfSignedSslCertificateOptions();
    return SelfSignedSslCertificateOptions::fromByteArray(m_data);
}

// Decodes the blob through the typed readers, so printing a property with an unreadable blob can
// write to the log as well.
QString ServerProperty::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("ServerProperty::toString")));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    // A null property has no type or data worth showing, so the text ends after the flag.
    if (m_isNull)
        return builder.toString();
    // Named once: a type outside the table logs when it is named.
    const QString typeName = m_type.name();
    builder.add(QStringLiteral("m_type.name()"), typeName);
    switch (m_type.value()) {
    case ServerPropertyType::BasicGlobalPermissions:
        builder.add(QStringLiteral("toBasicGlobalPermissions().toString()"), toBasicGlobalPermissions().toString());
        return builder.toString();
    case ServerPropertyType::WebApiAccessTokens:
        builder.add(QStringLiteral("toWebApiAccessTokens().toString()"), toWebApiAccessTokens().toString());
        return builder.toString();
    // Both room cases print the resolved permissions, so a field stored as Inherited appears as
    // Granted.
    case ServerPropertyType::BasicPublicRoomPermissions:
        builder.add(QStringLiteral("toBasicPublicRoomPermissions().toString()"),
                    toBasicPublicRoomPermissions().toString());
        return builder.toString();
    case ServerPropertyType::BasicPrivateRoomPermissions:
        builder.add(QStringLiteral("toBasicPrivateRoomPermissions().toString()"),
                    toBasicPrivateRoomPermissions().toString());
        return builder.toString();
    case ServerPropertyType::ServerSslOptions:
        builder.add(QStringLiteral("toServerSslOptions().toString()"), toServerSslOptions().toString());
        return builder.toString();
    case ServerPropertyType::ServerPushNotificationOptions:
        builder.add(QStringLiteral("toServerPushNotificationOptions().toString()"),
                    toServerPushNotificationOptions().toString());
        return builder.toString();
    case ServerPropertyType::DirectoryServerOptions:
        builder.add(QStringLiteral("toDirectoryServerOptions().toString()"), toDirectoryServerOptions().toString());
        return builder.toString();
    case ServerPropertyType::SmtpServerOptions:
        builder.add(QStringLiteral("toSmtpServerOptions().toString()"), toSmtpServerOptions().toString());
        return builder.toString();
    case ServerPropertyType::UserSelfRegistrationOptions:
        builder.add(QStringLiteral("toUserSelfRegistrationOptions().toString()"),
                    toUserSelfRegistrationOptions().toString());
        return builder.toString();
    case ServerPropertyType::ServerId:
        // The id is raw bytes rather than text, hence the hexadecimal form.
        builder.addHex(QStringLiteral("toServerId()"), toServerId());
        return builder.toString();
    case ServerPropertyType::SelfSignedSslCertificateOptions:
        builder.add(QStringLiteral("toSelfSignedSslCertificateOptions().toString()"),
                    toSelfSignedSslCertificateOptions().toString());
        return builder.toString();
    // A non-null property can still be Undefined when built with the public constructor. It shares
    // the ending below with values that have no enumerator, where only the size of the data is
    // shown because no record class can interpret it.
    case ServerPropertyType::Undefined:
        break;
    }
    builder.add(QStringLiteral("m_type.name()"), typeName);
    builder.add(QStringLiteral("m_data.size()"), QString::number(m_data.size()));
    return builder.toString();
}
