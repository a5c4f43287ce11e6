/*
 * Gives setting types a small comparable value class that converts from its enumerators but not
 * silently to an integer.
 */
#pragma once

#include <QString>

#include <compare>

// Which administrator setting a ServerProperty holds. There is no value 5.
class ServerPropertyType
{
public:
    // The numbers identify stored rows, so existing ones must keep their meaning. The underlying
    // type limits them to 127.
    enum Value : qint8 {
        Undefined = 0,
        BasicGlobalPermissions = 1,
        WebApiAccessTokens = 2,
        BasicPublicRoomPermissions = 3,
        BasicPrivateRoomPermissions = 4,
        ServerSslOptions = 6,
        ServerPushNotificationOptions = 7,
        DirectoryServerOptions = 8,
        SmtpServerOptions = 9,
        UserSelfRegistrationOptions = 10,
        ServerId = 11,
        SelfSignedSslCertificateOptions = 12,
    };

    // Left implicit so that an enumerator can be passed or compared directly, as in m_type ==
    // ServerPropertyType::ServerId.
    constexpr ServerPropertyType(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Undefined.
    static ServerPropertyType fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(ServerPropertyType, ServerPropertyType) = default;

private:
    Value m_value;
};
