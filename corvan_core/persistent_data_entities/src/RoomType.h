#pragma once

#include <QString>

#include <compare>

// Whether a room is private or public.
class RoomType
{
public:
    enum Value : qint8 {
        Private = 0,
        Public = 1,
    };

    constexpr RoomType(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Private.
    static RoomType fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(RoomType, RoomType) = default;

private:
    Value m_value;
};
