#pragma once

#include "PermissionWatcher.h"

// May the requester read the room's messages and attachments? Members may,
// and nobody else, administrators included.
class ReadRoomContentPermissionWatcher : public PermissionWatcher
{
public:
    ReadRoomContentPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
