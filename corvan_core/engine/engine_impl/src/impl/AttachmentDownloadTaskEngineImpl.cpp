/*
 * Stores the download tasks of attachments, refuses to create a second one for the same
 * attachment, and announces changes as engine events. Creating, updating and deleting first read
 * what is stored; if that doesn't fit, they log a critical line and return without a write or an
 * event. Events are emitted after the write, so a subscriber runs when the change has already been
 * handed to the storage. Deletion by a set of ids and the hourly clean-up both go through the
 * single delete, so each task they remove is announced too.
 */
#include "AttachmentDownloadTaskEngineImpl.h"

#include "AttachmentDao.h"
#include "AttachmentDownloadTaskDao.h"
#include "AttachmentDownloadTaskCreatedEngineEvent.h"
#include "AttachmentDownloadTaskDeletedEngineEvent.h"
#include "AttachmentDownloadTaskUpdatedEngineEvent.h"
#include "Engine.h"
#include "EngineError.h"
#include "Storage.h"
#include "AttachmentEngine.h"

#include <QDebug>
#include <QFileInfo>
#include <QTimer>

namespace engine_impl {

AttachmentDownloadTaskEngineImpl::AttachmentDownloadTaskEngineImpl(Storage *storage, Engine *engine)
    : AttachmentDownloadTaskEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
    , m_danglingTaskTimer(new QTimer(this))
{
    // One hour in milliseconds: 60 * 60 * 1000. The first clean-up comes an hour after
    // construction, not at once.
    m_danglingTaskTimer->setInterval(3600000);
    connect(m_danglingTaskTimer, &QTimer::timeout, this, [this] { deleteDanglingAttachmentDownloadTasks(); });
    m_danglingTaskTimer->start();
}

void AttachmentDownloadTaskEngineImpl::createAttachmentDownloadTask(const AttachmentDownloadTask &attachmentDownloadTask)
{
    const qint64 attachmentId = attachmentDownloadTask.attachmentId();
    const Attachment attachment = m_storage->attachmentDao()->selectAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical().noquote() << EngineError::attachmentNotFoundByAttachmentId(attachmentId);
        return;
    }
    AttachmentDownloadTaskDao *dao = m_storage->attachmentDownloadTaskDao();
    // The insert below also replaces, so without this check a second create would overwrite the
    // existing task and announce it as new.
    if (!dao->selectAttachmentDownloadTaskByAttachmentId(attachmentId).isNull()) {
        qCritical().noquote() << "AttachmentDownloadTask is already created for this attachment:" << attachment.toString();
        return;
    }
    dao->insertOrReplaceAttachmentDownloadTask(attachmentDownloadTask);
    emit engineEvent(AttachmentDownloadTaskCreatedEngineEvent(attachmentDownloadTask, attachment));
}

void AttachmentDownloadTaskEngineImpl::updateAttachmentDownloadTask(const AttachmentDownloadTask &attachmentDownloadTask)
{
    AttachmentDownloadTaskDao *dao = m_storage->attachmentDownloadTaskDao();
    // Read before the write, because the write replaces the stored task and the event needs the
    // old value.
    const AttachmentDownloadTask oldTask = dao->selectAttachmentDownloadTaskByAttachmentId(attachmentDownloadTask.attachmentId());
    if (oldTask.isNull()) {
        qCritical() << "AttachmentDownloadTask not found by attachmentId=" << attachmentDownloadTask.attachmentId();
        return;
    }
    dao->insertOrReplaceAttachmentDownloadTask(attachmentDownloadTask);
    emit engineEvent(AttachmentDownloadTaskUpdatedEngineEvent(attachmentDownloadTask, oldTask));
}

void AttachmentDownloadTaskEngineImpl::deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    AttachmentDownloadTaskDao *dao = m_storage->attachmentDownloadTaskDao();
    // Fetched before the deletion, since the event carries the whole task and not just its id.
    const AttachmentDownloadTask attachmentDownloadTask = dao->selectAttachmentDownloadTaskByAttachmentId(attachmentId);
    if (attachmentDownloadTask.isNull()) {
        qCritical() << "AttachmentDownloadTask not found by attachmentId=" << attachmentId;
        return;
    }
    dao->deleteAttachmentDownloadTaskByAttachmentId(attachmentId);
    emit engineEvent(AttachmentDownloadTaskDeletedEngineEvent(attachmentDownloadTask));
}

// Walks the stored tasks instead of the given ids, so an id without a task is passed over
// silently, where the single delete would log it. With {30, 31} and a task for 30 only, one task
// is deleted.
void AttachmentDownloadTaskEngineImpl::deleteAttachmentDownloadTasksByAttachmentIds(const FlatSet<qint64> &attachmentIds)
{
    const QList<AttachmentDownloadTask> tasks = m_storage->attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks();
    for (const AttachmentDownloadTask &attachmentDownloadTask : tasks) {
        if (attachmentIds.contains(attachmentDownloadTask.attachmentId()))
            deleteAttachmentDownloadTaskByAttachmentId(attachmentDownloadTask.attachmentId());
    }
}

AttachmentDownloadTask AttachmentDownloadTaskEngineImpl::findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    return m_storage->attachmentDownloadTaskDao()->selectAttachmentDownloadTaskByAttachmentId(attachmentId);
}

QList<AttachmentDownloadTask> AttachmentDownloadTaskEngineImpl::allAttachmentDownloadTasks()
{
    return m_storage->attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks();
}

void AttachmentDownloadTaskEngineImpl::deleteDanglingAttachmentDownloadTasks()
{
    // The list is a copy held here, so deleting tasks inside the loop doesn't disturb the
    // iteration.
    const QList<AttachmentDownloadTask> tasks = m_storage->attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks();
    for (const AttachmentDownloadTask &attachmentDownloadTask : tasks) {
        if (isDangling(attachmentDownloadTask))
            deleteAttachmentDownloadTaskByAttachmentId(attachmentDownloadTask.attachmentId());
    }
}

// Only a completed task can be dangling, as an unfinished one may well have no file or a partial
// one. A completed one is dangling if its file is gone, its attachment can't be found or the sizes
// differ.
bool AttachmentDownloadTaskEngineImpl::isDangling(const AttachmentDownloadTask &attachmentDownloadTask) const
{
    if (attachmentDownloadTask.state() != AttachmentDownloadTaskState::Completed)
        return false;
    const QFileInfo file(attachmentDownloadTask.filePathName());
    // Tested before the attachment is looked up: a missing file settles the answer without the
    // lookup and its possible critical line.
    if (!file.exists())
        return true;
    const Attachment attachment = m_engine->attachmentEngine()->findAttachmentByAttachmentId(attachmentDownloadTask.attachmentId());
    if (attachment.isNull()) {
        qCritical().noquote() << EngineError::attachmentNotFoundByAttachmentId(attachmentDownloadTask.attachmentId());
        return true;
    }
    // For an attachment of 10 bytes, a file of 9 or 11 bytes makes the task dangling; only exactly
    // 10 keeps it.
    return file.size() != attachment.fileSize();
}

} // namespace engine_impl
