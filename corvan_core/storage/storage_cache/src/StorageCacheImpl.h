#pragma once

#include "StorageCache.h"

#include <memory>

namespace storage_cache_impl {

class AttachmentDownloadTaskCache;
class AttachmentUploadTaskCache;
class LocalDataItemCache;
class RoomCache;
class ServerPropertyCache;
class UserCache;
class UserPictureCache;
class UserToRoomRelationCache;

// The storage the engine sits on: in front of each table of the wrapped
// storage a cache implementing the same DAO, written through (the table
// first, memory after). Text messages and attachments still go straight to
// the wrapped storage's DAOs, and so do the session snapshots, which are
// never cached.
class StorageCacheImpl : public StorageCache
{
    Q_OBJECT

public:
    // Wraps storage and takes ownership of it.
    static StorageCacheImpl *create(Storage *storage, QObject *parent);

    StorageCacheImpl(Storage *storage, QObject *parent);
    // Frees the caches, then deletes the wrapped storage, which commits and
    // closes the database.
    ~StorageCacheImpl() override;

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
    // Drops what every cache holds; each refills on its next read.
    void clearCache() override;

    QString toString() const override;

private:
    Storage *m_storage;
    std::unique_ptr<UserCache> m_userCache;
    std::unique_ptr<UserPictureCache> m_userPictureCache;
    std::unique_ptr<RoomCache> m_roomCache;
    std::unique_ptr<UserToRoomRelationCache> m_userToRoomRelationCache;
    std::unique_ptr<AttachmentUploadTaskCache> m_attachmentUploadTaskCache;
    std::unique_ptr<AttachmentDownloadTaskCache> m_attachmentDownloadTaskCache;
    std::unique_ptr<LocalDataItemCache> m_localDataItemCache;
    std::unique_ptr<ServerPropertyCache> m_serverPropertyCache;
};

} // namespace storage_cache_impl
