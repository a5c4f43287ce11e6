#pragma once

#include <compare>

// The failure code a push-token service reply reports. The service gives
// its codes no names; 0 is a reply without error, 100 stands for every code
// this server does not know.
class PushTokenServerError
{
public:
    enum Value : qint8 {
        None = 0,
        Code1 = 1,
        Code2 = 2,
        Code3 = 3,
        Code4 = 4,
        Code5 = 5,
        Unknown = 100,
    };

    constexpr PushTokenServerError(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Unknown.
    static PushTokenServerError fromInt(qint64 value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }

    friend constexpr auto operator<=>(PushTokenServerError, PushTokenServerError) = default;

private:
    Value m_value;
};
