#pragma once

#include "PermissionWatcher.h"

// May the requester create a public room?
class CreatePublicRoomPermissionWatcher : public PermissionWatcher
{
public:
    CreatePublicRoomPermissionWatcher(qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;
};
