#pragma once

#include "PermissionWatcher.h"

// May the requester set the user's password? Active administrators may set
// any; a user his own when he holds the right or is forced to change it.
class SetUserPasswordPermissionWatcher : public PermissionWatcher
{
public:
    SetUserPasswordPermissionWatcher(qint64 userId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_userId;
};
