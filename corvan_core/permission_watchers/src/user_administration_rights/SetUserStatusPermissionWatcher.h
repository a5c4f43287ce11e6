#pragma once

#include "PermissionWatcher.h"
#include "UserStatus.h"

#include <QList>

// May the requester put another user into the new status, the user being
// in one of the statuses the caller accepts? Active administrators only.
class SetUserStatusPermissionWatcher : public PermissionWatcher
{
public:
    SetUserStatusPermissionWatcher(qint64 userId, const QList<UserStatus> &allowedCurrentStatuses,
                                   const UserStatus &newStatus, qint64 requesterUserId, Engine *engine,
                                   QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_userId;
    const QList<UserStatus> m_allowedCurrentStatuses;
    const UserStatus m_newStatus;
};
