#pragma once

#include "PermissionWatcher.h"

// May the requester attach a file to the stored message? Moderators of its
// room and active administrators among its members may; its author when he
// may edit it and attach files in its thread.
class CreateAttachmentForExistingTextMessagePermissionWatcher : public PermissionWatcher
{
public:
    CreateAttachmentForExistingTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId,
                                                            Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_textMessageId;
};
