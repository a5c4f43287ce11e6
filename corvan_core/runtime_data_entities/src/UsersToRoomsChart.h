#pragma once

#include "UserToRoomRelation.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// The users and rooms one user can see, with their change times and the
// memberships in those rooms. A client that already holds a chart with the
// same checksum is not sent it again.
class UsersToRoomsChart
{
public:
    UsersToRoomsChart() = default;
    UsersToRoomsChart(qint64 targetUserId, const QMap<qint64, qint64> &userIdToLastModifiedPairs,
                      const QMap<qint64, qint64> &roomIdToLastModifiedPairs,
                      const QList<UserToRoomRelation> &userToRoomRelations);

    bool isNull() const { return m_isNull; }
    qint64 targetUserId() const { return m_targetUserId; }
    const QMap<qint64, qint64> &userIdToLastModifiedPairs() const { return m_userIdToLastModifiedPairs; }
    const QMap<qint64, qint64> &roomIdToLastModifiedPairs() const { return m_roomIdToLastModifiedPairs; }
    const QList<UserToRoomRelation> &userToRoomRelations() const { return m_userToRoomRelations; }

    // SHA-1 (20 raw bytes) over every member: any changed time, membership or
    // membership property changes it.
    QByteArray checksum() const;

    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_targetUserId = 0;
    QMap<qint64, qint64> m_userIdToLastModifiedPairs;
    QMap<qint64, qint64> m_roomIdToLastModifiedPairs;
    QList<UserToRoomRelation> m_userToRoomRelations;
};
