#pragma once

#include "PermissionWatcher.h"

// May the requester watch the cameras of the room's intercom?
class IntercomWatchVideoPermissionWatcher : public PermissionWatcher
{
public:
    IntercomWatchVideoPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
