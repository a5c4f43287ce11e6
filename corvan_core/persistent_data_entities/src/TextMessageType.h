#pragma once

#include <QString>

#include <compare>

// Kind of a message: a regular posting, an issue or a meeting.
class TextMessageType
{
public:
    enum Value : qint16 {
        Regular = 0,
        Issue = 256,
        Meeting = 512,
    };

    constexpr TextMessageType(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Regular.
    static TextMessageType fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(TextMessageType, TextMessageType) = default;

private:
    Value m_value;
};
