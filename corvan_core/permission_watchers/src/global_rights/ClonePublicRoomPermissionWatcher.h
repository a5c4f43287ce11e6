#pragma once

#include "CreatePublicRoomPermissionWatcher.h"

// May the requester create a public room as a copy of the room? He must be
// a member of it, and may then create a public room.
class ClonePublicRoomPermissionWatcher : public CreatePublicRoomPermissionWatcher
{
public:
    ClonePublicRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
