#pragma once

#include <QString>

#include <compare>

namespace client_server_protocol {

// Why a call ended, as told to a session in CallEndedEvent. Held in 32
// bits, written as Int8.
class CallEndReason
{
public:
    enum Value : qint32 {
        Failed = 0,
        RemoteEnded = 1,
        Canceled = 2,
        Declined = 3,
        AnsweredElsewhere = 4,
        DeclinedElsewhere = 5,
        Unanswered = 6,
    };

    constexpr CallEndReason() = default;
    constexpr CallEndReason(Value value) : m_value(value) {}

    // Any other integer is logged and becomes Failed.
    static CallEndReason fromInt(int value);

    constexpr Value value() const { return m_value; }
    constexpr int toInt() const { return m_value; }
    QString name() const;

    friend constexpr auto operator<=>(CallEndReason, CallEndReason) = default;

private:
    Value m_value = Failed;
};

} // namespace client_server_protocol
