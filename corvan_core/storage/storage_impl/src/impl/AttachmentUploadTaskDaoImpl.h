#pragma once

#include "AttachmentUploadTaskDao.h"

class DaoContext;
class SQLiteStatementWrapper;

namespace storage_impl {

// Table ATTACHMENT_UPLOAD_TASK, keyed by the attachment's id.
class AttachmentUploadTaskDaoImpl : public AttachmentUploadTaskDao
{
public:
    // Creates the table when missing.
    explicit AttachmentUploadTaskDaoImpl(DaoContext *daoContext);

    void insertOrReplaceAttachmentUploadTask(const AttachmentUploadTask &task) override;
    void deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    AttachmentUploadTask selectAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    QList<AttachmentUploadTask> selectAllAttachmentUploadTasks() override;

private:
    // The three columns of a "SELECT *" row, in table order.
    static AttachmentUploadTask fromRow(SQLiteStatementWrapper *cursor);

    DaoContext *m_daoContext;
};

} // namespace storage_impl
