#pragma once

#include "PermissionWatcher.h"

// May the requester join the public room by himself? When the room allows
// it; active administrators always.
class CanUserSelfAddToRoomPermissionWatcher : public PermissionWatcher
{
public:
    CanUserSelfAddToRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
