/*
 * Wraps an item's type number in a small value class that can be compared and named. Raw numbers
 * enter through fromInt, which keeps the value inside the range that name uses as an index.
 */
#pragma once

#include <QString>

// The one-byte tag of an ArgList item.
class ArgType
{
public:
    // These numbers are part of the byte format, so they must stay fixed: an Int32 item starts
    // with 06 and a String with 1A.
    enum Value : qint8 {
        Invalid = 0,
        Bool = 1,
        Int8 = 2,
        UInt8 = 3,
        Int16 = 4,
        UInt16 = 5,
        Int32 = 6,
        UInt32 = 7,
        Int64 = 8,
        UInt64 = 9,
        Float = 10,
        Double = 11,
        Int8List = 12,
        UInt8List = 13,
        Int16List = 14,
        UInt16List = 15,
        Int32List = 16,
        UInt32List = 17,
        Int64List = 18,
        UInt64List = 19,
        FloatList = 20,
        DoubleList = 21,
        ArgList = 22,
        BitArray = 23,
        ByteArray = 24,
        ByteArrayList = 25,
        String = 26,
        StringList = 27,
        Point = 28,
        PointF = 29,
        Size = 30,
        SizeF = 31,
        Line = 32,
        LineF = 33,
        Rect = 34,
        RectF = 35,
    };

    constexpr ArgType(Value value = Invalid) : m_value(value) {}

    // 1..35 map to themselves, everything else to Invalid.
    static constexpr ArgType fromInt(int value)
    {
        // The range is checked on the int before the cast to qint8, so 200 becomes Invalid and
        // does not wrap.
        return value >= Bool && value <= RectF ? ArgType(static_cast<Value>(value)) : ArgType(Invalid);
    }

    constexpr Value value() const { return m_value; }
    QString name() const;

    friend constexpr bool operator==(ArgType a, ArgType b) { return a.m_value == b.m_value; }

private:
    Value m_value;
};
