#pragma once

#include "PermissionWatcher.h"

// May the requester see the personal details of other users' profiles?
class CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher : public PermissionWatcher
{
public:
    CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher(qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;
};
