#pragma once

#include "PermissionWatcher.h"

// May the requester take an action reserved to administrators?
class AdminActionPermissionWatcher : public PermissionWatcher
{
public:
    AdminActionPermissionWatcher(qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;
};
