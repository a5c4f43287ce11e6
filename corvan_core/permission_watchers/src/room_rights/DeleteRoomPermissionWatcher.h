#pragma once

#include "PermissionWatcher.h"

// May the requester delete the room, or clear its history? Active
// administrators may delete any room, members a private room, moderators
// their public room.
class DeleteRoomPermissionWatcher : public PermissionWatcher
{
public:
    DeleteRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
