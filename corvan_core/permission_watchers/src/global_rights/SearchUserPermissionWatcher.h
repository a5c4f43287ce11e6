#pragma once

#include "PermissionWatcher.h"

// May the requester search the users of the server?
class SearchUserPermissionWatcher : public PermissionWatcher
{
public:
    SearchUserPermissionWatcher(qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;
};
