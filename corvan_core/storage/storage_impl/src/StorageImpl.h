/*
 * Declares the storage that wires one SQLite connection to its DAOs. The connection carries the
 * statement cache, the cache carries the id counter, and a context made of both is passed to each
 * DAO. Write transactions are tracked by the cache's transaction automator, which answers the
 * transaction queries and receives the stored hook.
 */
#pragma once

#include "Storage.h"

#include <memory>

class DaoContext;
class EntityIdCounter;
class SQLiteDatabase;
class SqlStatementCache;

namespace storage_impl {
class AttachmentDaoImpl;
class AttachmentDownloadTaskDaoImpl;
class AttachmentUploadTaskDaoImpl;
class LocalDataItemDaoImpl;
class RoomDaoImpl;
class ServerPropertyDaoImpl;
class TextMessageDaoImpl;
class UserDaoImpl;
class UserPictureDaoImpl;
class UserSessionSnapshotDaoImpl;
class UserToRoomRelationDaoImpl;
} // namespace storage_impl

// The SQLite storage: opens (creating folder and file when missing) the
// database, creates every table and index that is missing, and serves one
// DAO per table. Raises DataLayerException when it cannot.
class StorageImpl : public Storage
{
    Q_OBJECT

public:
    // An empty path, a folder that cannot be created and a folder that cannot be flushed to disk
    // each raise an exception.
    explicit StorageImpl(const QString &databaseFilePathName, QObject *parent = nullptr);
    // Commits the open transaction and closes the database.
    ~StorageImpl() override;

    // The DAOs stay owned by the storage: each getter returns the same pointer until the storage
    // is destroyed.
    UserDao *userDao() override;
    UserPictureDao *userPictureDao() override;
    RoomDao *roomDao() override;
    UserToRoomRelationDao *userToRoomRelationDao() override;
    TextMessageDao *textMessageDao() override;
    AttachmentDao *attachmentDao() override;
    AttachmentUploadTaskDao *attachmentUploadTaskDao() override;
    AttachmentDownloadTaskDao *attachmentDownloadTaskDao() override;
    LocalDataItemDao *localDataItemDao() override;
    ServerPropertyDao *serverPropertyDao() override;
    UserSessionSnapshotDao *userSessionSnapshotDao() override;
    const QString &databaseFilePathName() const override;
    qint64 lastOpenedWriteTransaction() const override;
    qint64 lastReportedWriteTransaction() const override;
    void setWriteStoredHook(std::function<bool(qint64 lastTransaction)> hook) override;

private:
    QString m_databaseFilePathName;
    // Must outlive everything below, so the destructor releases it last.
    std::unique_ptr<SQLiteDatabase> m_database;
    // Its destruction commits, so it goes after the DAOs but before the connection.
    std::unique_ptr<SqlStatementCache> m_statementCache;
    std::unique_ptr<EntityIdCounter> m_entityIdCounter;
    // Holds plain pointers to the cache and the counter, so both must exist first.
    std::unique_ptr<DaoContext> m_daoContext;
    // The DAOs are created in this order, which sets the order of their tables in the schema.
    std::unique_ptr<storage_impl::UserDaoImpl> m_userDao;
    std::unique_ptr<storage_impl::UserPictureDaoImpl> m_userPictureDao;
    std::unique_ptr<storage_impl::RoomDaoImpl> m_roomDao;
    std::unique_ptr<storage_impl::UserToRoomRelationDaoImpl> m_userToRoomRelationDao;
    std::unique_ptr<storage_impl::TextMessageDaoImpl> m_textMessageDao;
    std::unique_ptr<storage_impl::AttachmentDaoImpl> m_attachmentDao;
    std::unique_ptr<storage_impl::AttachmentUploadTaskDaoImpl> m_attachmentUploadTaskDao;
    std::unique_ptr<storage_impl::AttachmentDownloadTaskDaoImpl> m_attachmentDownloadTaskDao;
    std::unique_ptr<storage_impl::LocalDataItemDaoImpl> m_localDataItemDao;
    std::unique_ptr<storage_impl::ServerPropertyDaoImpl> m_serverPropertyDao;
    std::unique_ptr<storage_impl::UserSessionSnapshotDaoImpl> m_userSessionSnapshotDao;
};
