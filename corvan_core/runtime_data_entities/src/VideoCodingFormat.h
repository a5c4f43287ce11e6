#pragma once

#include <QString>

#include <compare>

// Codec of an encoded video frame.
class VideoCodingFormat
{
public:
    enum Value : qint8 {
        Undefined = 0,
        H264 = 1,
        H265 = 2,
        VP9 = 3,
        AV1 = 4,
    };

    constexpr VideoCodingFormat(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Undefined.
    static VideoCodingFormat fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(VideoCodingFormat, VideoCodingFormat) = default;

private:
    Value m_value;
};
