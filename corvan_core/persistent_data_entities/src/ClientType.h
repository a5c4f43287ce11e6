#pragma once

#include <QString>

#include <compare>

// The kind of client program behind a session.
class ClientType
{
public:
    enum Value : qint8 {
        Unknown = 0,
        Windows = 1,
        MacOS = 2,
        LinuxDesktop = 3,
        Android = 4,
        iOS = 5,
        Web = 6,
    };

    constexpr ClientType(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Unknown.
    static ClientType fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    // Android and iOS: the clients that receive mobile push notifications.
    bool isMobile() const { return m_value == Android || m_value == iOS; }

    friend constexpr auto operator<=>(ClientType, ClientType) = default;

private:
    Value m_value;
};
