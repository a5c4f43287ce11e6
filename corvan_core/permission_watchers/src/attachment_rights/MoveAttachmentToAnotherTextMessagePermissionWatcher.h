#pragma once

#include "PermissionWatcher.h"

// May the requester move the attachment to the other message? Who may
// delete it from its message and attach a file to the other one, and may
// read it where it is: the move hands it to the other message's readers.
class MoveAttachmentToAnotherTextMessagePermissionWatcher : public PermissionWatcher
{
public:
    MoveAttachmentToAnotherTextMessagePermissionWatcher(qint64 attachmentId, qint64 targetTextMessageId,
                                                        qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_attachmentId;
    const qint64 m_targetTextMessageId;
};
