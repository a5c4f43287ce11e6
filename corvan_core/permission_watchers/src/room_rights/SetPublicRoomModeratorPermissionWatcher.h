#pragma once

#include "PermissionWatcher.h"

// May the requester, a member of the public room, give a member the
// moderator flag or take it away? Moderators and active administrators may,
// as long as the room keeps a moderator.
class SetPublicRoomModeratorPermissionWatcher : public PermissionWatcher
{
public:
    SetPublicRoomModeratorPermissionWatcher(qint64 roomId, qint64 userId, bool isModerator, qint64 requesterUserId,
                                            Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
    const qint64 m_userId;
    const bool m_isModerator;
};
