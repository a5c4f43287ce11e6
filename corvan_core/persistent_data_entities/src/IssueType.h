/*
 * Wraps an issue type number in a small value type that can be compared, sorted and hashed. Plain
 * integers come in through fromInt, which checks them, while the constructor takes a Value as it
 * is.
 */
#pragma once

#include "FlatSet.h"

#include <QHashFunctions>
#include <QString>

#include <compare>

// Type of an issue message.
class IssueType
{
public:
    // Numbering starts at 1, so 0 is not a type.
    enum Value : qint8 {
        Task = 1,
        Subtask = 2,
        Bug = 3,
        Epic = 4,
        Story = 5,
        FeatureRequest = 6,
        MergeRequest = 7,
    };

    // Not explicit, so a bare Value such as Task can be returned or compared as an IssueType.
    constexpr IssueType(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Task.
    static IssueType fromInt(int value);
    static const FlatSet<IssueType> &allValues();

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(IssueType, IssueType) = default;
    friend size_t qHash(IssueType value, size_t seed = 0) noexcept { return qHash(value.toInt(), seed); }

private:
    Value m_value;
};
