/*
 * Serves upload tasks from an in-memory copy of the table, which reads and writes reach through
 * tasks(). A write goes to the table before the copy, so one that throws leaves the copy as it
 * was.
 */
#include "AttachmentUploadTaskCache.h"

#include "StringUtil.h"

namespace storage_cache_impl {

AttachmentUploadTaskCache::AttachmentUploadTaskCache(AttachmentUploadTaskDao *dao)
    : m_dao(dao)
{
}

AttachmentUploadTaskCache::~AttachmentUploadTaskCache() = default;

void AttachmentUploadTaskCache::insertOrReplaceAttachmentUploadTask(const AttachmentUploadTask &task)
{
    m_dao->insertOrReplaceAttachmentUploadTask(task);
    tasks().insert(task.attachmentId(), task);
}

void AttachmentUploadTaskCache::deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    m_dao->deleteAttachmentUploadTaskByAttachmentId(attachmentId);
    tasks().remove(attachmentId);
}

AttachmentUploadTask AttachmentUploadTaskCache::selectAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    return tasks().value(attachmentId);
}

QList<AttachmentUploadTask> AttachmentUploadTaskCache::selectAllAttachmentUploadTasks()
{
    // QMap keeps its keys sorted, so the tasks come in ascending attachment id.
    return tasks().values();
}

void AttachmentUploadTaskCache::clear()
{
    m_tasks.reset();
}

QString AttachmentUploadTaskCache::toString() const
{
    // Shows 0 both for a map not loaded yet and for an empty table, as this const method does not
    // load.
    return StringUtil::shortClassNameFromFullMethodName(
               QStringLiteral("storage_cache_impl::AttachmentUploadTaskCache::toString"))
           + QLatin1Char('[') + QString::number(m_tasks ? m_tasks->size() : 0) + QLatin1Char(']');
}

QMap<qint64, AttachmentUploadTask> &AttachmentUploadTaskCache::tasks()
{
    // An empty table still yields a map, so it is not read again until clear() has run.
    if (!m_tasks) {
        auto tasks = std::make_unique<QMap<qint64, AttachmentUploadTask>>();
        for (const AttachmentUploadTask &task : m_dao->selectAllAttachmentUploadTasks())
            tasks->insert(task.attachmentId(), task);
        m_tasks = std::move(tasks);
    }
    return *m_tasks;
}

} // namespace storage_cache_impl
