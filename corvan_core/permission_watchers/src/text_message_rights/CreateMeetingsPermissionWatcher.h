#pragma once

#include "PermissionWatcher.h"

// May the requester create meetings in the room? Never in a discussion.
class CreateMeetingsPermissionWatcher : public PermissionWatcher
{
public:
    CreateMeetingsPermissionWatcher(qint64 roomId, bool inDiscussion, qint64 requesterUserId, Engine *engine,
                                    QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
    const bool m_inDiscussion;
};
