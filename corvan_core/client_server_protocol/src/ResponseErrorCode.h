#pragma once

#include <QString>

#include <compare>

namespace client_server_protocol {

// The kind of failure a response reports; one byte on the wire.
class ResponseErrorCode
{
public:
    enum Value : qint8 {
        NoError = 0,
        CommonError = 1,
        ClientError = 2,
        ServerError = 3,
    };

    constexpr ResponseErrorCode(Value value) : m_value(value) {}

    // Any other integer is logged and becomes CommonError.
    static ResponseErrorCode fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(ResponseErrorCode, ResponseErrorCode) = default;

private:
    Value m_value;
};

} // namespace client_server_protocol
