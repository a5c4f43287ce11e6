/*
 * Holds the upload tasks of attachments in a SQLite table, with at most one row per attachment. A
 * task is saved by replacing the row with its id, and fromRow turns stored rows back into tasks
 * for both the single lookup and the full list. The table is separate from the one for downloads,
 * so an attachment can have a task in each.
 */
#include "AttachmentUploadTaskDaoImpl.h"

#include "DaoContext.h"
#include "SQLiteStatementWrapper.h"

namespace storage_impl {

namespace attachment_upload_task_dao_sql {
// A SELECT * row comes back in this column order, on which fromRow depends. An existing table is
// left unchanged, so editing this text alone does not alter databases already created.
constexpr char CreateTable[] =
    "CREATE TABLE IF NOT EXISTS ATTACHMENT_UPLOAD_TASK (ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, "
    "STATE INTEGER NOT NULL, FOREIGN KEY (ATTACHMENT_ID) REFERENCES ATTACHMENT (ATTACHMENT_ID))";
// Serves both the first save and later state changes: an existing row with the same id is removed
// and the new one takes its place, so the caller supplies path and state each time.
constexpr SqlText InsertOrReplace{
    "INSERT OR REPLACE INTO ATTACHMENT_UPLOAD_TASK (ATTACHMENT_ID, FILE_PATH_NAME, STATE ) VALUES (?, ?, ?)"};
constexpr SqlText DeleteByAttachmentId{"DELETE FROM ATTACHMENT_UPLOAD_TASK WHERE ATTACHMENT_ID = ?"};
constexpr SqlText SelectByAttachmentId{"SELECT * FROM ATTACHMENT_UPLOAD_TASK WHERE ATTACHMENT_ID = ?"};
// The order of the rows is left to SQLite.
constexpr SqlText SelectAll{"SELECT * FROM ATTACHMENT_UPLOAD_TASK"};
} // namespace attachment_upload_task_dao_sql

AttachmentUploadTaskDaoImpl::AttachmentUploadTaskDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
    m_daoContext->exec(QLatin1String(attachment_upload_task_dao_sql::CreateTable));
}

void AttachmentUploadTaskDaoImpl::insertOrReplaceAttachmentUploadTask(const AttachmentUploadTask &task)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_upload_task_dao_sql::InsertOrReplace));
    cursor.bind(task.attachmentId());
    cursor.bind(task.filePathName());
    // The state is stored as an integer and read back with fromInt, so the numbers have to keep
    // their meaning across program runs.
    cursor.bind(task.state().toInt());
    cursor.exec();
}

void AttachmentUploadTaskDaoImpl::deleteAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_upload_task_dao_sql::DeleteByAttachmentId));
    cursor.bind(attachmentId);
    cursor.exec();
}

AttachmentUploadTask AttachmentUploadTaskDaoImpl::selectAttachmentUploadTaskByAttachmentId(qint64 attachmentId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_upload_task_dao_sql::SelectByAttachmentId));
    cursor.bind(attachmentId);
    // No row means no task for this attachment, which is returned as a default-constructed task.
    return cursor.nextRow() ? fromRow(&cursor) : AttachmentUploadTask();
}

QList<AttachmentUploadTask> AttachmentUploadTaskDaoImpl::selectAllAttachmentUploadTasks()
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_upload_task_dao_sql::SelectAll));
    QList<AttachmentUploadTask> tasks;
    while (cursor.nextRow())
        tasks.append(fromRow(&cursor));
    return tasks;
}

AttachmentUploadTask AttachmentUploadTaskDaoImpl::fromRow(SQLiteStatementWrapper *cursor)
{
    // Column reads advance by one each time, so these three statements cannot be reordered or
    // moved into the constructor call.
    const qint64 attachmentId = cursor->columnInt64();
    const QString filePathName = cursor->columnString();
    const AttachmentUploadTaskState state = AttachmentUploadTaskState::fromInt(cursor->columnInt());
    return AttachmentUploadTask(attachmentId, filePathName, state);
}

} // namespace storage_impl
