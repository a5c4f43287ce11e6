/*
 * Keeps at most one upload task per attachment, with the attachment id as the key, and emits an
 * event after each task is created, updated or deleted. Creating and updating share the DAO's
 * insert-or-replace call, so the lookups before it are what tell the two apart. Requests that
 * don't fit the stored state are logged and dropped. Deleting by a set of ids runs through the
 * single delete, so each removed task gets its own event.
 */
#include "AttachmentUploadTaskEngineImpl.h"

#include "AttachmentDao.h"
#include "AttachmentUploadTaskDao.h"
#include "AttachmentUploadTaskCreatedEngineEvent.h"
#include "AttachmentUploadTaskDeletedEngineEvent.h"
#include "AttachmentUploadTaskUpdatedEngineEvent.h"
#include "Engine.h"
#include "EngineError.h"
#include "Storage.h"

#include <QDebug>

namespace engine_impl {

AttachmentUploadTaskEngineImpl::AttachmentUploadTaskEngineImpl(Storage *storage, Engine *engine)
    : AttachmentUploadTaskEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void AttachmentUploadTaskEngineImpl::createAttachmentUploadTask(const AttachmentUploadTask &attachmentUploadTask)
{
    const qint64 attachmentId = attachmentUploadTask.attachmentId();
    // Serves two purposes: a task may only be created for an existing attachment, and the created
    // event carries that attachment along with the task.
    const Attachment attachment = m_storage->attachmentDao()->selectAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical().noquote() << EngineError::attachmentNotFoundByAttachmentId(attachmentId);
        return;
    }
    AttachmentUploadTaskDao *dao = m_storage->attachmentUploadTaskDao();
    // Without this check the insert-or-replace below would silently overwrite a running task and
    // announce it as new.
    if (!dao->selectAttachmentUploadTaskByAttachmentId(attachmentId).isNull()) {
        qCritical().noquote() << "AttachmentUploadTask is already created for this attachment:" << attachment.toString();
        return;
    }
    dao->insertOrReplaceAttachmentUploadTask(attachmentUploadTask);
    emit engineEvent(AttachmentUploadTaskCreatedEngineEvent(attachmentUploadTask, attachment));
}

void AttachmentUploadTaskEngineImpl::updateAttachmentUploadTask(const AttachmentUploadTask &attachmentUploadTask)
{
    AttachmentUploadTaskDao *dao = m_storage->attachmentUploadTaskDao();
    // The old task must be read before it is replaced, since the updated event carries both
    // versions.
    const AttachmentUploadTask oldTask = dao->selectAttachmentUploadTaskByAttachmentId(attachmentUploadTask.attachmentId());
    if (oldTask.isNull()) {
        qCritical() << "AttachmentUploadTask not found by attachmentId=" << attachmentUploadTask.attachmentId();
        return;
    }
    dao->insertOrReplaceAttachmentUploadTask(attachmentUploadTask);
    emit engineEvent(AttachmentUploadTaskUpdatedEngineEvent(attachmentUploadTask, oldTask));
}

void AttachmentUploadTaskEngineImpl::deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    AttachmentUploadTaskDao *dao = m_storage->attachmentUploadTaskDao();
    // Read first because the deleted event carries the whole task, not just its id.
    const AttachmentUploadTask attachmentUploadTask = dao->selectAttachmentUploadTaskByAttachmentId(attachmentId);
    if (attachmentUploadTask.isNull()) {
        qCritical() << "AttachmentUploadTask not found by attachmentId=" << attachmentId;
        return;
    }
    dao->deleteAttachmentUploadTaskByAttachmentId(attachmentId);
    emit engineEvent(AttachmentUploadTaskDeletedEngineEvent(attachmentUploadTask));
}

// Starts from the stored tasks and not from the given ids, so an attachment without a task is
// passed over without the error the single delete would log. For ids 1, 2 and 3 with a task only
// for 2, one task is deleted and one event emitted.
void AttachmentUploadTaskEngineImpl::deleteAttachmentUploadTasksByAttachmentIds(const FlatSet<qint64> &attachmentIds)
{
    const QList<AttachmentUploadTask> tasks = m_storage->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks();
    for (const AttachmentUploadTask &attachmentUploadTask : tasks) {
        if (attachmentIds.contains(attachmentUploadTask.attachmentId()))
            deleteAttachmentUploadTaskByAttachmentId(attachmentUploadTask.attachmentId());
    }
}

AttachmentUploadTask AttachmentUploadTaskEngineImpl::findAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    return m_storage->attachmentUploadTaskDao()->selectAttachmentUploadTaskByAttachmentId(attachmentId);
}

QList<AttachmentUploadTask> AttachmentUploadTaskEngineImpl::allAttachmentUploadTasks()
{
    return m_storage->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks();
}

} // namespace engine_impl
