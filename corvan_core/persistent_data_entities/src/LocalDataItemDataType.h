#pragma once

#include <QString>

#include <compare>

// What the data of a local data item holds and how it is encoded.
class LocalDataItemDataType
{
public:
    enum Value : qint8 {
        Undefined = 0,
        TextMessagesReadTimestamps = 1,
        StorageCache = 2,
    };

    constexpr LocalDataItemDataType(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Undefined.
    static LocalDataItemDataType fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(LocalDataItemDataType, LocalDataItemDataType) = default;

private:
    Value m_value;
};
