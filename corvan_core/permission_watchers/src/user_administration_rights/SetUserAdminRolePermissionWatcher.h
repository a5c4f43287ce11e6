#pragma once

#include "PermissionWatcher.h"

// May the requester give another user the administrator role, or take it?
// Active administrators only.
class SetUserAdminRolePermissionWatcher : public PermissionWatcher
{
public:
    SetUserAdminRolePermissionWatcher(qint64 userId, qint64 requesterUserId, bool isAdmin, Engine *engine,
                                      QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_userId;
    const bool m_isAdmin;
};
