#pragma once

#include <QString>

#include <compare>

namespace corvan_server_control_protocol {

// Type number at the start of every message of the control channel.
class NetworkMessageType
{
public:
    enum Value : qint16 {
        Unknown = 0,
        ServerErrorEvent = 1,
        PingRequest = 10,
        PingResponse = 11,
        ServerInitialInfoRequest = 12,
        ServerInitialInfoResponse = 13,
        CreateOrUpdateAdminAccountCommand = 14,
    };

    constexpr NetworkMessageType(Value value) : m_value(value) {}

    // Any other number is logged and becomes Unknown.
    static NetworkMessageType fromInt16Value(qint16 value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(NetworkMessageType, NetworkMessageType) = default;

private:
    Value m_value;
};

} // namespace corvan_server_control_protocol
