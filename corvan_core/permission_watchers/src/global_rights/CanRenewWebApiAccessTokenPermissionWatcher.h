#pragma once

#include "PermissionWatcher.h"

// May the requester renew the user's web API access token?
class CanRenewWebApiAccessTokenPermissionWatcher : public PermissionWatcher
{
public:
    CanRenewWebApiAccessTokenPermissionWatcher(qint64 userId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_userId;
};
