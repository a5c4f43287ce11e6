#pragma once

#include "PermissionWatcher.h"

// May the requester open a private room with the user (-1: with anybody)?
class CreatePrivateRoomPermissionWatcher : public PermissionWatcher
{
public:
    CreatePrivateRoomPermissionWatcher(qint64 userId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_userId;
};
