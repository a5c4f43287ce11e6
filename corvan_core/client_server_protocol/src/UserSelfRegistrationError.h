/*
 * Wraps a one-byte outcome code in a small value type that can be built from an enumerator,
 * compared, and turned into a number or a name.
 */
#pragma once

#include <QString>

#include <compare>

namespace client_server_protocol {

// The outcome of a self-registration.
class UserSelfRegistrationError
{
public:
    enum Value : qint8 {
        NoError = 0,
        UserSelfRegistrationDisabled = 1,
        InvalidUserName = 2,
        InvalidPassword = 3,
        EmailAddressVerificationFailed = 4,
        CannotCreateUserInDatabase = 5,
        UnspecifiedError = 6,
    };

    // Not explicit, so a plain enumerator can be returned or assigned where the class is expected,
    // as fromInt does.
    constexpr UserSelfRegistrationError(Value value) : m_value(value) {}

    // Any other integer is logged and becomes UnspecifiedError.
    static UserSelfRegistrationError fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    // Defaulting this also supplies ==. The order is that of the numbers, not of severity.
    friend constexpr auto operator<=>(UserSelfRegistrationError, UserSelfRegistrationError) = default;

private:
    Value m_value;
};

} // namespace client_server_protocol
