/*
 * Moves a call from ringing to accepted, and tells whether a session takes part in it.
 */
#include "Call.h"

Call::Call(const QByteArray &callId, qint64 roomId, const CallParty &caller, qint64 calleeUserId, qint64 startTime)
    : m_callId(callId)
    , m_startTime(startTime)
    , m_roomId(roomId)
    , m_caller(caller)
    , m_callee(calleeUserId)
{
}

void Call::setAccepted(const QByteArray &userSessionId)
{
    if (m_state != CallState::Ringing)
        return;
    m_state = CallState::Accepted;
    m_callee.setUserSessionId(userSessionId);
}

bool Call::isPartyUserSession(const QByteArray &userSessionId) const
{
    // Until an accept the callee's session id is empty, and an empty argument must not match it.
    return m_caller.userSessionId() == userSessionId
           || (!m_callee.userSessionId().isEmpty() && m_callee.userSessionId() == userSessionId);
}
