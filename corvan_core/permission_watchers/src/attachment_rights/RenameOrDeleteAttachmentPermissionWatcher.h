#pragma once

#include "PermissionWatcher.h"

// May the requester rename or delete the attachment? Moderators of its
// message's room and active administrators may; the message's author when he
// may attach and delete files in its thread.
class RenameOrDeleteAttachmentPermissionWatcher : public PermissionWatcher
{
public:
    RenameOrDeleteAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId, Engine *engine,
                                              QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_attachmentId;
};
