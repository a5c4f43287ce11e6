#pragma once

#include "PermissionWatcher.h"

// May the requester change the user's profile? The user himself and active
// administrators may, unless the user is being deleted.
class UpdateUserProfilePermissionWatcher : public PermissionWatcher
{
public:
    UpdateUserProfilePermissionWatcher(qint64 userId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_userId;
};
