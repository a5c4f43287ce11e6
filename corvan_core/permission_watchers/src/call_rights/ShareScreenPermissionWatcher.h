#pragma once

#include "PermissionWatcher.h"

// May the requester share his screen in the room?
class ShareScreenPermissionWatcher : public PermissionWatcher
{
public:
    ShareScreenPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
