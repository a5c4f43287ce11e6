#pragma once

#include <QList>
#include <QString>

#include <compare>

// Account state of a user.
class UserStatus
{
public:
    enum Value : qint8 {
        Active = 0,
        Suspended = 1,
        DeletionInProgress = 2,
    };

    constexpr UserStatus(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Suspended.
    static UserStatus fromInt(int value);
    static const QList<UserStatus> &allValues();

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    // Whether a user in this status may be put into newValue; staying in
    // the same status is never a transition.
    bool isTransitionAllowed(Value newValue) const;

    friend constexpr auto operator<=>(UserStatus, UserStatus) = default;

private:
    Value m_value;
};
