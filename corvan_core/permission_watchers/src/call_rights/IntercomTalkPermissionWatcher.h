#pragma once

#include "PermissionWatcher.h"

// May the requester talk into the room's intercom?
class IntercomTalkPermissionWatcher : public PermissionWatcher
{
public:
    IntercomTalkPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
