#pragma once

#include "PermissionWatcher.h"

// May the requester create issues in the room?
class CreateIssuesPermissionWatcher : public PermissionWatcher
{
public:
    CreateIssuesPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
