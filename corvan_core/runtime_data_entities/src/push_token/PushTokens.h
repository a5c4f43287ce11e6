#pragma once

#include "PushToken.h"

// The bearer tokens of both push services; null when both are.
class PushTokens
{
public:
    PushTokens() = default;
    PushTokens(const PushToken &apns, const PushToken &fcm) : m_apns(apns), m_fcm(fcm) {}

    bool isNull() const { return m_apns.isNull() && m_fcm.isNull(); }
    const PushToken &apns() const { return m_apns; }
    const PushToken &fcm() const { return m_fcm; }

    friend bool operator==(const PushTokens &, const PushTokens &) = default;

private:
    PushToken m_apns;
    PushToken m_fcm;
};
