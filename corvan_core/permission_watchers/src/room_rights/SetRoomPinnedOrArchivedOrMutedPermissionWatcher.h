#pragma once

#include "PermissionWatcher.h"

// May the requester pin, archive or mute the room for himself? Members may.
// Kept alive, it looks again only when a membership of its room changes.
class SetRoomPinnedOrArchivedOrMutedPermissionWatcher : public PermissionWatcher
{
public:
    SetRoomPinnedOrArchivedOrMutedPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine,
                                                    QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;
    void onEngineEvent(const EngineEvent &event) override;

private:
    const qint64 m_roomId;
};
