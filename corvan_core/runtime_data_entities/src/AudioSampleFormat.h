/*
 * Gives the sample format enum a value class with ordering, number and name.
 */
#pragma once

#include <QString>

#include <compare>

// Sample format of an audio frame.
class AudioSampleFormat
{
public:
    enum Value : qint8 {
        Undefined = 0,
        Int16 = 1,
    };

    // Implicit on purpose of use: AudioSampleFormat::Int16 can be passed directly as an argument.
    constexpr AudioSampleFormat(Value value) : m_value(value) {}

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    // Orders by number, so Undefined sorts before Int16.
    friend constexpr auto operator<=>(AudioSampleFormat, AudioSampleFormat) = default;

private:
    Value m_value;
};
