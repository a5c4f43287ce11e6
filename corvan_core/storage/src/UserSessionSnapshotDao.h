#pragma once

#include "UserSessionSnapshot.h"

#include <QByteArray>
#include <QList>

// The rows of table USER_SESSION_SNAPSHOT: the saved sessions that outlive a restart.
class UserSessionSnapshotDao
{
public:
    virtual ~UserSessionSnapshotDao() = default;

    virtual QList<UserSessionSnapshot> selectAllUserSessionSnapshots() = 0;
    // A session id that is already stored is refused (DataLayerException).
    virtual void insertUserSessionSnapshot(const UserSessionSnapshot &snapshot) = 0;
    // userSessionId: the raw id bytes. An id that is not stored removes nothing.
    virtual void deleteUserSessionSnapshotByUserSessionId(const QByteArray &userSessionId) = 0;
    virtual void deleteAllUserSessionSnapshots() = 0;
};
