#pragma once

#include <QString>

#include <compare>

// A user's presence as the clients show it. There is no value 4.
class PresenceStatus
{
public:
    enum Value : qint8 {
        Undefined = 0,
        Offline = 1,
        Available = 2,
        Away = 3,
        BusyWorking = 5,
        Sleeping = 6,
        BusyMeeting = 7,
    };

    constexpr PresenceStatus(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Undefined.
    static PresenceStatus fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(PresenceStatus, PresenceStatus) = default;

private:
    Value m_value;
};
