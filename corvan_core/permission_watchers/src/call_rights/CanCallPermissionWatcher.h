#pragma once

#include "PermissionWatcher.h"

// May the requester call the room? He must be able to listen and talk on
// the intercom there, and in a private room so must every other member.
class CanCallPermissionWatcher : public PermissionWatcher
{
public:
    CanCallPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    bool canListenAndTalk(qint64 userId) const;

    const qint64 m_roomId;
};
