#pragma once

#include "AttachmentDownloadTaskDao.h"

#include <QMap>

#include <memory>

namespace storage_cache_impl {

// The whole ATTACHMENT_DOWNLOAD_TASK table in memory by attachment id,
// loaded by the first operation that needs it, answering every read.
class AttachmentDownloadTaskCache : public AttachmentDownloadTaskDao
{
public:
    explicit AttachmentDownloadTaskCache(AttachmentDownloadTaskDao *dao);
    ~AttachmentDownloadTaskCache() override;

    void insertOrReplaceAttachmentDownloadTask(const AttachmentDownloadTask &task) override;
    void deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    AttachmentDownloadTask selectAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    QList<AttachmentDownloadTask> selectAllAttachmentDownloadTasks() override;

    void clear();
    QString toString() const;

private:
    QMap<qint64, AttachmentDownloadTask> &tasks();

    AttachmentDownloadTaskDao *m_dao;
    std::unique_ptr<QMap<qint64, AttachmentDownloadTask>> m_tasks;
};

} // namespace storage_cache_impl
