#include "MoveAttachmentToAnotherTextMessagePermissionWatcher.h"

#include "CreateAttachmentForExistingTextMessagePermissionWatcher.h"
#include "DownloadAttachmentPermissionWatcher.h"
#include "RenameOrDeleteAttachmentPermissionWatcher.h"

MoveAttachmentToAnotherTextMessagePermissionWatcher::MoveAttachmentToAnotherTextMessagePermissionWatcher(
    qint64 attachmentId, qint64 targetTextMessageId, qint64 requesterUserId, Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_attachmentId(attachmentId)
    , m_targetTextMessageId(targetTextMessageId)
{
    updatePermission();
}

PermissionWatcher *MoveAttachmentToAnotherTextMessagePermissionWatcher::clone(QObject *parent) const
{
    return new MoveAttachmentToAnotherTextMessagePermissionWatcher(m_attachmentId, m_targetTextMessageId,
                                                                   requesterUserId(), engine(), parent);
}

Permission MoveAttachmentToAnotherTextMessagePermissionWatcher::determinePermission() const
{
    const RenameOrDeleteAttachmentPermissionWatcher remove(m_attachmentId, requesterUserId(), engine(), nullptr);
    const CreateAttachmentForExistingTextMessagePermissionWatcher attach(m_targetTextMessageId, requesterUserId(),
                                                                         engine(), nullptr);
    // An administrator may delete any attachment, also one of a private room
    // he is not in; moving it to his own message would give him its file.
    const DownloadAttachmentPermissionWatcher read(m_attachmentId, requesterUserId(), engine(), nullptr);
    // The reasons of the parts stay with them.
    return Permission::grantedIf(remove.permission().isGranted() && attach.permission().isGranted()
                                 && read.permission().isGranted());
}
