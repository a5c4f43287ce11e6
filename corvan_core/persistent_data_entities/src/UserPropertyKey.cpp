#include "UserPropertyKey.h"

#include "EnumNames.h"

#include <QDebug>

namespace {

constexpr EnumNames::Entry<UserPropertyKey::Value> UserPropertyKeyNames[] = {
    {UserPropertyKey::Undefined, "Undefined"},
    {UserPropertyKey::Title, "Title"},
    {UserPropertyKey::FirstName, "FirstName"},
    {UserPropertyKey::MiddleName, "MiddleName"},
    {UserPropertyKey::LastName, "LastName"},
    {UserPropertyKey::Nickname, "Nickname"},
    {UserPropertyKey::DateOfBirth, "DateOfBirth"},
    {UserPropertyKey::JobTitle, "JobTitle"},
    {UserPropertyKey::JobDepartment, "JobDepartment"},
    {UserPropertyKey::JobDescription, "JobDescription"},
    {UserPropertyKey::PhoneNumbers, "PhoneNumbers"},
    {UserPropertyKey::EmailAddresses, "EmailAddresses"},
    {UserPropertyKey::SocialProfileUrls, "SocialProfileUrls"},
    {UserPropertyKey::PostalAddresses, "PostalAddresses"},
    {UserPropertyKey::PersonalGlobalPermissions, "PersonalGlobalPermissions"},
    {UserPropertyKey::IsUserForcedToChangeItsPassword, "IsUserForcedToChangeItsPassword"},
    {UserPropertyKey::IsUserFromDirectoryServer, "IsUserFromDirectoryServer"},
    {UserPropertyKey::UserAvatar, "UserAvatar"},
};
static_assert(EnumNames::isAscending(UserPropertyKeyNames));

} // namespace

UserPropertyKey UserPropertyKey::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(UserPropertyKeyNames, value))
        return entry->value;
    qCritical() << "Unexpected intValue:" << value;
    return Undefined;
}

const QList<UserPropertyKey> &UserPropertyKey::allValues()
{
    static const QList<UserPropertyKey> values = EnumNames::values<UserPropertyKey>(UserPropertyKeyNames);
    return values;
}

QString UserPropertyKey::name() const
{
    if (const auto *entry = EnumNames::find(UserPropertyKeyNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << QString::number(m_value);
    return QString::number(m_value);
}
