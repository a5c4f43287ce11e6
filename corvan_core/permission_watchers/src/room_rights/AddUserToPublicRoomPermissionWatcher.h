#pragma once

#include "PermissionWatcher.h"

// May the requester add the user to the public room? Its moderators and
// active administrators may, and anybody when the room lets users add
// themselves.
class AddUserToPublicRoomPermissionWatcher : public PermissionWatcher
{
public:
    AddUserToPublicRoomPermissionWatcher(qint64 userId, qint64 roomId, qint64 requesterUserId, Engine *engine,
                                         bool skipUserExistenceCheck, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_userId;
    const qint64 m_roomId;
    const bool m_skipUserExistenceCheck;
};
