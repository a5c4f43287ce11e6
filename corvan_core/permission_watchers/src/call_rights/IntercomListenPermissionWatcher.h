/*
 * Declares a watcher whose room is fixed at construction and which answers whether the requester
 * may listen to its intercom.
 */
#pragma once

#include "PermissionWatcher.h"

// May the requester hear the room's intercom?
class IntercomListenPermissionWatcher : public PermissionWatcher
{
public:
    IntercomListenPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
