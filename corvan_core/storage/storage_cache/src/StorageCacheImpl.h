#pragma once

#include "StorageCache.h"

#include <QByteArray>

#include <memory>

namespace storage_cache_impl {

class AttachmentCache;
class AttachmentDownloadTaskCache;
class AttachmentUploadTaskCache;
class LocalDataItemCache;
class RoomCache;
class ServerPropertyCache;
class TextMessageCache;
class UserCache;
class UserPictureCache;
class UserToRoomRelationCache;

// The storage the engine sits on: in front of each table of the wrapped
// storage a cache implementing the same DAO, written through (the table
// first, memory after); session snapshots alone go straight to the wrapped
// storage. What the text-message cache computed over many rows is saved in
// one LOCAL_DATA_ITEM row at stop and taken back at start; any row change
// made in between deletes that row, so a restored snapshot is never stale.
class StorageCacheImpl : public StorageCache
{
    Q_OBJECT

public:
    // Wraps storage and takes ownership of it.
    static StorageCacheImpl *create(Storage *storage, QObject *parent);

    StorageCacheImpl(Storage *storage, QObject *parent);
    // Saves the snapshot, frees the caches, then deletes the wrapped storage,
    // which commits and closes the database.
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
    qint64 lastOpenedWriteTransaction() const override;
    qint64 lastReportedWriteTransaction() const override;
    void setWriteStoredHook(std::function<bool(qint64 lastTransaction)> hook) override;
    // Drops what every cache holds; each refills on its next read.
    void clearCache() override;
    void saveCache() override;

    QString toString() const override;
    QStringList findInconsistencies() override;

private:
    void loadFromLocalDataItem();
    bool fromByteArray(const QByteArray &bytes);
    void saveToLocalDataItem();
    QByteArray toByteArray() const;

    Storage *m_storage;
    std::unique_ptr<UserCache> m_userCache;
    std::unique_ptr<UserPictureCache> m_userPictureCache;
    std::unique_ptr<RoomCache> m_roomCache;
    std::unique_ptr<UserToRoomRelationCache> m_userToRoomRelationCache;
    std::unique_ptr<TextMessageCache> m_textMessageCache;
    std::unique_ptr<AttachmentCache> m_attachmentCache;
    std::unique_ptr<AttachmentUploadTaskCache> m_attachmentUploadTaskCache;
    std::unique_ptr<AttachmentDownloadTaskCache> m_attachmentDownloadTaskCache;
    std::unique_ptr<LocalDataItemCache> m_localDataItemCache;
    std::unique_ptr<ServerPropertyCache> m_serverPropertyCache;
};

} // namespace storage_cache_impl
