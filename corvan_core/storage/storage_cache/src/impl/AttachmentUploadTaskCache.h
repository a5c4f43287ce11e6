#pragma once

#include "AttachmentUploadTaskDao.h"

#include <QMap>

#include <memory>

namespace storage_cache_impl {

// The whole ATTACHMENT_UPLOAD_TASK table in memory by attachment id,
// loaded by the first operation that needs it, answering every read.
class AttachmentUploadTaskCache : public AttachmentUploadTaskDao
{
public:
    explicit AttachmentUploadTaskCache(AttachmentUploadTaskDao *dao);
    ~AttachmentUploadTaskCache() override;

    void insertOrReplaceAttachmentUploadTask(const AttachmentUploadTask &task) override;
    void deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    AttachmentUploadTask selectAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    QList<AttachmentUploadTask> selectAllAttachmentUploadTasks() override;

    void clear();
    QString toString() const;

private:
    QMap<qint64, AttachmentUploadTask> &tasks();

    AttachmentUploadTaskDao *m_dao;
    std::unique_ptr<QMap<qint64, AttachmentUploadTask>> m_tasks;
};

} // namespace storage_cache_impl
