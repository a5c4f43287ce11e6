/*
 * Maps login outcomes to names through one table, which also decides which integers are accepted.
 * fromInt turns a received number into a status and name gives its text; a value without an entry
 * is logged by both.
 */
#include "client_server_protocol/LoginResponseStatus.h"

#include "EnumNames.h"

#include <QDebug>

namespace {
constexpr EnumNames::Entry<LoginResponseStatus::Value> LoginResponseStatusNames[] = {
    {LoginResponseStatus::Success, "Success"},
    {LoginResponseStatus::NoSuchUserError, "NoSuchUserError"},
    {LoginResponseStatus::InvalidPasswordError, "InvalidPasswordError"},
    {LoginResponseStatus::UnknownError, "UnknownError"},
    {LoginResponseStatus::AccountIsNotActiveError, "AccountIsNotActiveError"},
    {LoginResponseStatus::DirectoryServerInvalidCredentialsError, "DirectoryServerInvalidCredentialsError"},
    {LoginResponseStatus::DirectoryServerUnavailableError, "DirectoryServerUnavailableError"},
    {LoginResponseStatus::DirectoryServerMisconfigurationError, "DirectoryServerMisconfigurationError"},
    {LoginResponseStatus::DirectoryServerDuplicateUsersError, "DirectoryServerDuplicateUsersError"},
    {LoginResponseStatus::DirectoryServerUserSearchError, "DirectoryServerUserSearchError"},
    {LoginResponseStatus::DirectoryServerUnsupportedUserNameError, "DirectoryServerUnsupportedUserNameError"},
};
// Stops the build when the table is out of order, so a new entry goes in at its place by value,
// not at the end.
static_assert(EnumNames::isAscending(LoginResponseStatusNames));
} // namespace

LoginResponseStatus LoginResponseStatus::fromInt(int value)
{
    // An integer counts as known when it has a table entry: 8 gives
    // DirectoryServerMisconfigurationError, while 7 falls through to UnknownError.
    if (const auto *entry = EnumNames::find(LoginResponseStatusNames, value))
        return entry->value;
    qCritical() << "Unexpected value:" << value;
    return UnknownError;
}

QString LoginResponseStatus::name() const
{
    if (const auto *entry = EnumNames::find(LoginResponseStatusNames, m_value))
        return QLatin1String(entry->name);
    // An enum value missing from the table still gets a text, its number.
    qCritical() << "Unexpected m_value:" << toInt();
    return QString::number(m_value);
}
