/*
 * Remembers at most one download task per attachment in a SQLite table, so that the tasks outlast
 * the process. Writing a task replaces the earlier one for the same attachment, and the rows are
 * read back one at a time or all together through fromRow. Values are bound and read by position,
 * so the order of those calls has to match the SQL.
 */
#include "AttachmentDownloadTaskDaoImpl.h"

#include "DaoContext.h"
#include "SQLiteStatementWrapper.h"

namespace storage_impl {

namespace attachment_download_task_dao_sql {
// The attachment's id doubles as the primary key, which is what limits an attachment to one task.
// The foreign key has no ON DELETE action, so deleting the attachment does not delete its task.
constexpr char CreateTable[] =
    "CREATE TABLE IF NOT EXISTS ATTACHMENT_DOWNLOAD_TASK (ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, "
    "STATE INTEGER NOT NULL, FOREIGN KEY (ATTACHMENT_ID) REFERENCES ATTACHMENT (ATTACHMENT_ID))";
// Saving a task for attachment 7 twice leaves one row, with the path and state of the second call.
// The old row is replaced as a whole, not merged.
constexpr SqlText InsertOrReplace{
    "INSERT OR REPLACE INTO ATTACHMENT_DOWNLOAD_TASK (ATTACHMENT_ID, FILE_PATH_NAME, STATE ) VALUES (?, ?, ?)"};
constexpr SqlText DeleteByAttachmentId{"DELETE FROM ATTACHMENT_DOWNLOAD_TASK WHERE ATTACHMENT_ID = ?"};
constexpr SqlText SelectByAttachmentId{"SELECT * FROM ATTACHMENT_DOWNLOAD_TASK WHERE ATTACHMENT_ID = ?"};
// Without an ORDER BY, SQLite promises no particular order, so callers should not rely on one.
constexpr SqlText SelectAll{"SELECT * FROM ATTACHMENT_DOWNLOAD_TASK"};
} // namespace attachment_download_task_dao_sql

AttachmentDownloadTaskDaoImpl::AttachmentDownloadTaskDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
    m_daoContext->exec(QLatin1String(attachment_download_task_dao_sql::CreateTable));
}

void AttachmentDownloadTaskDaoImpl::insertOrReplaceAttachmentDownloadTask(const AttachmentDownloadTask &task)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_download_task_dao_sql::InsertOrReplace));
    cursor.bind(task.attachmentId());
    cursor.bind(task.filePathName());
    cursor.bind(task.state().toInt());
    cursor.exec();
}

// Deleting a task that does not exist affects no row and is not an error.
void AttachmentDownloadTaskDaoImpl::deleteAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_download_task_dao_sql::DeleteByAttachmentId));
    cursor.bind(attachmentId);
    cursor.exec();
}

AttachmentDownloadTask AttachmentDownloadTaskDaoImpl::selectAttachmentDownloadTaskByAttachmentId(qint64 attachmentId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_download_task_dao_sql::SelectByAttachmentId));
    cursor.bind(attachmentId);
    // An attachment without a task gives a default-constructed task.
    return cursor.nextRow() ? fromRow(&cursor) : AttachmentDownloadTask();
}

QList<AttachmentDownloadTask> AttachmentDownloadTaskDaoImpl::selectAllAttachmentDownloadTasks()
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(attachment_download_task_dao_sql::SelectAll));
    QList<AttachmentDownloadTask> tasks;
    while (cursor.nextRow())
        tasks.append(fromRow(&cursor));
    return tasks;
}

AttachmentDownloadTask AttachmentDownloadTaskDaoImpl::fromRow(SQLiteStatementWrapper *cursor)
{
    // The reads follow the table's column order, each taking the next column. Locals keep that
    // order fixed, which constructor arguments would not.
    const qint64 attachmentId = cursor->columnInt64();
    const QString filePathName = cursor->columnString();
    const AttachmentDownloadTaskState state = AttachmentDownloadTaskState::fromInt(cursor->columnInt());
    return AttachmentDownloadTask(attachmentId, filePathName, state);
}

} // namespace storage_impl
