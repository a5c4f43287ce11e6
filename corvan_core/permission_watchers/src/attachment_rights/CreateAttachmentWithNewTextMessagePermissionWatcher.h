#pragma once

#include "PermissionWatcher.h"

// May the requester attach a file to a message he is posting in the room?
// Members holding the right to send files into the thread may.
class CreateAttachmentWithNewTextMessagePermissionWatcher : public PermissionWatcher
{
public:
    CreateAttachmentWithNewTextMessagePermissionWatcher(qint64 roomId, bool inDiscussion, qint64 requesterUserId,
                                                        Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
    const bool m_inDiscussion;
};
