#pragma once

#include "PermissionWatcher.h"

// May the requester stream his camera into the room's intercom?
class IntercomStreamVideoPermissionWatcher : public PermissionWatcher
{
public:
    IntercomStreamVideoPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
