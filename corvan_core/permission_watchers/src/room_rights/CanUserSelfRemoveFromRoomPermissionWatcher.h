#pragma once

#include "PermissionWatcher.h"

// May the requester leave the public room by himself? When the room allows
// it; its moderators and active administrators always.
class CanUserSelfRemoveFromRoomPermissionWatcher : public PermissionWatcher
{
public:
    CanUserSelfRemoveFromRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
