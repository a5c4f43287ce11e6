#pragma once

#include "PermissionWatcher.h"

// May the requester remove the member from the public room? Moderators and
// active administrators may remove anybody, a member himself when the room
// lets him; the last moderator stays.
class RemoveUserFromPublicRoomPermissionWatcher : public PermissionWatcher
{
public:
    RemoveUserFromPublicRoomPermissionWatcher(qint64 userId, qint64 roomId, qint64 requesterUserId, Engine *engine,
                                              QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_userId;
    const qint64 m_roomId;
};
