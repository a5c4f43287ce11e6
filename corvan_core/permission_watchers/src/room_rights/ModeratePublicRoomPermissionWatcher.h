#pragma once

#include "PermissionWatcher.h"

// May the requester moderate the public room? Its active moderators, and
// active administrators among its members, may.
class ModeratePublicRoomPermissionWatcher : public PermissionWatcher
{
public:
    ModeratePublicRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
