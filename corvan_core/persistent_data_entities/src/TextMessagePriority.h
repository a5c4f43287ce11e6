#pragma once

#include <QHashFunctions>
#include <QString>

#include <compare>

// Priority of a message, Blocker the most urgent.
class TextMessagePriority
{
public:
    enum Value : qint8 {
        Blocker = 0,
        Critical = 1,
        High = 2,
        Normal = 3,
        Low = 4,
        Trivial = 5,
    };

    constexpr TextMessagePriority(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Normal.
    static TextMessagePriority fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(TextMessagePriority, TextMessagePriority) = default;
    friend size_t qHash(TextMessagePriority value, size_t seed = 0) noexcept { return qHash(value.toInt(), seed); }

private:
    Value m_value;
};
