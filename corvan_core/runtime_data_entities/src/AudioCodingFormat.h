/*
 * Wraps a one-byte enum in a small value type that can be compared and used in constant
 * expressions.
 */
#pragma once

#include <QString>

#include <compare>

// Codec of an encoded audio frame.
class AudioCodingFormat
{
public:
    enum Value : qint8 {
        Undefined = 0,
        OPUS = 1,
    };

    // Not explicit, so a bare enumerator converts wherever the class is expected.
    constexpr AudioCodingFormat(Value value) : m_value(value) {}

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    // The defaulted operator also supplies ==, and both compare m_value.
    friend constexpr auto operator<=>(AudioCodingFormat, AudioCodingFormat) = default;

private:
    Value m_value;
};
