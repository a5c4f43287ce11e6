#pragma once

#include "AttachmentDownloadTaskDao.h"

class DaoContext;
class SQLiteStatementWrapper;

namespace storage_impl {

// Table ATTACHMENT_DOWNLOAD_TASK, keyed by the attachment's id.
class AttachmentDownloadTaskDaoImpl : public AttachmentDownloadTaskDao
{
public:
    // Creates the table when missing.
    explicit AttachmentDownloadTaskDaoImpl(DaoContext *daoContext);

    void insertOrReplaceAttachmentDownloadTask(const AttachmentDownloadTask &task) override;
    void deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    AttachmentDownloadTask selectAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    QList<AttachmentDownloadTask> selectAllAttachmentDownloadTasks() override;

private:
    // The three columns of a "SELECT *" row, in table order.
    static AttachmentDownloadTask fromRow(SQLiteStatementWrapper *cursor);

    DaoContext *m_daoContext;
};

} // namespace storage_impl
