#pragma once

#include "FlatSet.h"

#include <QHashFunctions>
#include <QString>

#include <compare>

// Workflow status of an issue message (there is no 6).
class IssueStatus
{
public:
    enum Value : qint8 {
        Backlog = 1,
        ToDo = 2,
        InProgress = 3,
        ToVerify = 4,
        Done = 5,
        Declined = 7,
    };

    constexpr IssueStatus(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Backlog.
    static IssueStatus fromInt(int value);
    static const FlatSet<IssueStatus> &allValues();

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(IssueStatus, IssueStatus) = default;
    friend size_t qHash(IssueStatus value, size_t seed = 0) noexcept { return qHash(value.toInt(), seed); }

private:
    Value m_value;
};
