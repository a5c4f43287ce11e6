#pragma once

#include <QByteArray>

// One side of a call: the user and, once known, the session that takes
// part in it.
class CallParty
{
public:
    explicit CallParty(qint64 userId) : m_userId(userId) {}
    CallParty(qint64 userId, const QByteArray &userSessionId) : m_userId(userId), m_userSessionId(userSessionId) {}

    qint64 userId() const { return m_userId; }
    // Empty while no session of the user is known.
    const QByteArray &userSessionId() const { return m_userSessionId; }
    void setUserSessionId(const QByteArray &userSessionId) { m_userSessionId = userSessionId; }

private:
    qint64 m_userId;
    QByteArray m_userSessionId;
};
