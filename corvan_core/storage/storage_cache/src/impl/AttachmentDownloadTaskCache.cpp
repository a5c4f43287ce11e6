/*
 * Keeps a whole table as a map that is loaded on first use and then answers reads without the
 * database. Writes go to the table first and then to the map, and clear() makes the next operation
 * load again.
 */
#include "AttachmentDownloadTaskCache.h"

#include "StringUtil.h"

namespace storage_cache_impl {

AttachmentDownloadTaskCache::AttachmentDownloadTaskCache(AttachmentDownloadTaskDao *dao)
    : m_dao(dao)
{
}

AttachmentDownloadTaskCache::~AttachmentDownloadTaskCache() = default;

void AttachmentDownloadTaskCache::insertOrReplaceAttachmentDownloadTask(const AttachmentDownloadTask &task)
{
    m_dao->insertOrReplaceAttachmentDownloadTask(task);
    // If this is the first use, tasks() loads the table with the new row already in it, and the
    // insert just repeats that entry.
    tasks().insert(task.attachmentId(), task);
}

void AttachmentDownloadTaskCache::deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    m_dao->deleteAttachmentDownloadTaskByAttachmentId(attachmentId);
    tasks().remove(attachmentId);
}

AttachmentDownloadTask AttachmentDownloadTaskCache::selectAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    return tasks().value(attachmentId);
}

QList<AttachmentDownloadTask> AttachmentDownloadTaskCache::selectAllAttachmentDownloadTasks()
{
    return tasks().values();
}

void AttachmentDownloadTaskCache::clear()
{
    // A null pointer means not loaded; emptying the map instead would make reads report no tasks.
    m_tasks.reset();
}

QString AttachmentDownloadTaskCache::toString() const
{
    return StringUtil::shortClassNameFromFullMethodName(
               QStringLiteral("storage_cache_impl::AttachmentDownloadTaskCache::toString"))
           + QLatin1Char('[') + QString::number(m_tasks ? m_tasks->size() : 0) + QLatin1Char(']');
}

QMap<qint64, AttachmentDownloadTask> &AttachmentDownloadTaskCache::tasks()
{
    if (!m_tasks) {
        auto tasks = std::make_unique<QMap<qint64, AttachmentDownloadTask>>();
        for (const AttachmentDownloadTask &task : m_dao->selectAllAttachmentDownloadTasks())
            tasks->insert(task.attachmentId(), task);
        // Stored only when complete, so a load that throws leaves m_tasks null and the next call
        // tries again.
        m_tasks = std::move(tasks);
    }
    return *m_tasks;
}

} // namespace storage_cache_impl
