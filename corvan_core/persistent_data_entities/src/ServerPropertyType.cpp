/*
 * Translates setting type numbers into enum values and names through one table. Numbers without a
 * row are logged and fall back, so a new enumerator stays unusable from stored numbers until it is
 * listed here.
 */
#include "ServerPropertyType.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<ServerPropertyType::Value> ServerPropertyTypeNames[] = {
    {ServerPropertyType::Undefined, "Undefined"},
    {ServerPropertyType::BasicGlobalPermissions, "BasicGlobalPermissions"},
    {ServerPropertyType::WebApiAccessTokens, "WebApiAccessTokens"},
    {ServerPropertyType::BasicPublicRoomPermissions, "BasicPublicRoomPermissions"},
    {ServerPropertyType::BasicPrivateRoomPermissions, "BasicPrivateRoomPermissions"},
    {ServerPropertyType::ServerSslOptions, "ServerSslOptions"},
    {ServerPropertyType::ServerPushNotificationOptions, "ServerPushNotificationOptions"},
    {ServerPropertyType::DirectoryServerOptions, "DirectoryServerOptions"},
    {ServerPropertyType::SmtpServerOptions, "SmtpServerOptions"},
    {ServerPropertyType::UserSelfRegistrationOptions, "UserSelfRegistrationOptions"},
    {ServerPropertyType::ServerId, "ServerId"},
    {ServerPropertyType::SelfSignedSslCertificateOptions, "SelfSignedSslCertificateOptions"},
};
// Compilation fails if the rows are not in ascending value order, so a new type goes at the place
// its number demands.
static_assert(EnumNames::isAscending(ServerPropertyTypeNames));

} // namespace

ServerPropertyType ServerPropertyType::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(ServerPropertyTypeNames, value))
        return entry->value;
    // The unused number 5, for example, ends here and becomes Undefined, from which
    // ServerProperty::fromTypeAndData makes a null property.
    qCritical() << "Unexpected value:" << value;
    return Undefined;
}

QString ServerPropertyType::name() const
{
    if (const auto *entry = EnumNames::find(ServerPropertyTypeNames, m_value))
        return QLatin1String(entry->name);
    // Possible only for a value cast into the enum; a cast 5 is logged and named "5".
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}
