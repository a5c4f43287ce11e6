#pragma once

#include "CallParty.h"
#include "CallState.h"

#include <QByteArray>

// A one-to-one call that the server relays: its id, as the caller's client
// chose it, the room, the two parties and where it stands.
class Call
{
public:
    // Ringing, the callee's session not yet known.
    Call(const QByteArray &callId, qint64 roomId, const CallParty &caller, qint64 calleeUserId, qint64 startTime);

    const QByteArray &callId() const { return m_callId; }
    // UTC milliseconds when the call was placed.
    qint64 startTime() const { return m_startTime; }
    CallState state() const { return m_state; }
    qint64 roomId() const { return m_roomId; }
    const CallParty &caller() const { return m_caller; }
    const CallParty &callee() const { return m_callee; }

    // Only a ringing call is accepted, by the given session of the callee.
    void setAccepted(const QByteArray &userSessionId);
    void setEnded() { m_state = CallState::Ended; }

    // Whether the session is the caller's or the accepting callee's.
    bool isPartyUserSession(const QByteArray &userSessionId) const;

private:
    QByteArray m_callId;
    qint64 m_startTime;
    CallState m_state = CallState::Ringing;
    qint64 m_roomId;
    CallParty m_caller;
    CallParty m_callee;
};
