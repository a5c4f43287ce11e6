#pragma once

#include "PermissionWatcher.h"

#include <QList>

// May the requester download the attachments? Members of each one's room
// may; the answer names the first attachment that is refused.
class DownloadAttachmentPermissionWatcher : public PermissionWatcher
{
public:
    DownloadAttachmentPermissionWatcher(const QList<qint64> &attachmentIds, qint64 requesterUserId, Engine *engine,
                                        QObject *parent);
    DownloadAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const QList<qint64> m_attachmentIds;
};
