#pragma once

#include "StorageCache.h"

namespace storage_cache_impl {

// The storage the engine sits on. For now a pass-through: every DAO it hands
// out is the wrapped storage's own, so every read costs SQL and there is
// nothing to clear or save. The table caches take the place of this body;
// callers keep building it the same way.
class StorageCacheImpl : public StorageCache
{
    Q_OBJECT

public:
    // Wraps storage and takes ownership of it.
    static StorageCacheImpl *create(Storage *storage, QObject *parent);

    StorageCacheImpl(Storage *storage, QObject *parent);
    // Deletes the wrapped storage, which commits and closes the database.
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

    QString toString() const override;

private:
    Storage *m_storage;
};

} // namespace storage_cache_impl
