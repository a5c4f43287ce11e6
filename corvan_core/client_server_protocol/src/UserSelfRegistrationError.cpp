/*
 * Maps self-registration outcomes between integers and names through one table. fromInt and name()
 * both search it by value, log a miss and fall back, the first to UnspecifiedError, the second to
 * the number as text.
 */
#include "client_server_protocol/UserSelfRegistrationError.h"

#include "EnumNames.h"

#include <QDebug>

namespace client_server_protocol {

namespace {
// A new enumerator needs a row here as well: without one, fromInt turns its number into
// UnspecifiedError and name() gives digits.
constexpr EnumNames::Entry<UserSelfRegistrationError::Value> UserSelfRegistrationErrorNames[] = {
    {UserSelfRegistrationError::NoError, "NoError"},
    {UserSelfRegistrationError::UserSelfRegistrationDisabled, "UserSelfRegistrationDisabled"},
    {UserSelfRegistrationError::InvalidUserName, "InvalidUserName"},
    {UserSelfRegistrationError::InvalidPassword, "InvalidPassword"},
    {UserSelfRegistrationError::EmailAddressVerificationFailed, "EmailAddressVerificationFailed"},
    {UserSelfRegistrationError::CannotCreateUserInDatabase, "CannotCreateUserInDatabase"},
    {UserSelfRegistrationError::UnspecifiedError, "UnspecifiedError"},
};
// Rows must stay in ascending order of value, or the build stops here.
static_assert(EnumNames::isAscending(UserSelfRegistrationErrorNames));
} // namespace

UserSelfRegistrationError UserSelfRegistrationError::fromInt(int value)
{
    if (const auto *entry = EnumNames::find(UserSelfRegistrationErrorNames, value))
        return entry->value;
    qCritical() << "Unhandled case:" << value;
    // For example, 7 has no row and comes back as 6.
    return UnspecifiedError;
}

QString UserSelfRegistrationError::name() const
{
    if (const auto *entry = EnumNames::find(UserSelfRegistrationErrorNames, m_value))
        return QLatin1String(entry->name);
    qCritical() << "Unexpected m_value:" << toInt();
    return QString::number(m_value);
}

} // namespace client_server_protocol
