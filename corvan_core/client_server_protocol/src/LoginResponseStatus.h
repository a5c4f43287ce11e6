#pragma once

#include <QString>

#include <compare>

// The outcome of a login as the client sees it. 7 is not a value.
class LoginResponseStatus
{
public:
    enum Value : qint8 {
        Success = 0,
        NoSuchUserError = 1,
        InvalidPasswordError = 2,
        UnknownError = 3,
        AccountIsNotActiveError = 4,
        DirectoryServerInvalidCredentialsError = 5,
        DirectoryServerUnavailableError = 6,
        DirectoryServerMisconfigurationError = 8,
        DirectoryServerDuplicateUsersError = 9,
        DirectoryServerUserSearchError = 10,
        DirectoryServerUnsupportedUserNameError = 11,
    };

    constexpr LoginResponseStatus(Value value) : m_value(value) {}

    // Any other integer is logged and becomes UnknownError.
    static LoginResponseStatus fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(LoginResponseStatus, LoginResponseStatus) = default;

private:
    Value m_value;
};
