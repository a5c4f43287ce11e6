#pragma once

#include "PermissionWatcher.h"

// May the requester nudge the members of the room?
class CanSendNudgePermissionWatcher : public PermissionWatcher
{
public:
    CanSendNudgePermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
