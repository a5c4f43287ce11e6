#pragma once

#include "UserSessionSnapshotProperties.h"

#include <QByteArray>

// What the server keeps of a mobile or web session so that it can rebuild
// the session after a restart. No debug text: it holds the session id.
class UserSessionSnapshot
{
public:
    UserSessionSnapshot() = default;
    UserSessionSnapshot(const QByteArray &userSessionId, qint64 userId, const UserSessionSnapshotProperties &properties,
                        qint64 lastAccessedByClientUtcMillis);

    bool isNull() const { return m_isNull; }
    const QByteArray &userSessionId() const { return m_userSessionId; }
    qint64 userId() const { return m_userId; }
    const UserSessionSnapshotProperties &properties() const { return m_properties; }
    qint64 lastAccessedByClientUtcMillis() const { return m_lastAccessedByClientUtcMillis; }

private:
    bool m_isNull = true;
    QByteArray m_userSessionId;
    qint64 m_userId = 0;
    UserSessionSnapshotProperties m_properties;
    qint64 m_lastAccessedByClientUtcMillis = 0;
};
