#pragma once

#include "PermissionWatcher.h"

// May the requester upload the data of the attachment? Who may attach a file
// to its message (its author, a moderator of its room, an active
// administrator) and holds a file right in the message's thread.
class UploadAttachmentPermissionWatcher : public PermissionWatcher
{
public:
    UploadAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_attachmentId;
};
