#include "StorageCacheImpl.h"

#include "AttachmentDownloadTaskCache.h"
#include "AttachmentUploadTaskCache.h"
#include "LocalDataItemCache.h"
#include "RoomCache.h"
#include "ServerPropertyCache.h"
#include "StringUtil.h"
#include "UserCache.h"
#include "UserPictureCache.h"
#include "UserToRoomRelationCache.h"

#include <QStringList>

namespace storage_cache_impl {

StorageCacheImpl *StorageCacheImpl::create(Storage *storage, QObject *parent)
{
    return new StorageCacheImpl(storage, parent);
}

StorageCacheImpl::StorageCacheImpl(Storage *storage, QObject *parent)
    : StorageCache(parent)
    , m_storage(storage)
    , m_userCache(std::make_unique<UserCache>(storage->userDao()))
    , m_userPictureCache(std::make_unique<UserPictureCache>(storage->userPictureDao()))
    , m_roomCache(std::make_unique<RoomCache>(storage->roomDao()))
    , m_userToRoomRelationCache(std::make_unique<UserToRoomRelationCache>(storage->userToRoomRelationDao()))
    , m_attachmentUploadTaskCache(std::make_unique<AttachmentUploadTaskCache>(storage->attachmentUploadTaskDao()))
    , m_attachmentDownloadTaskCache(
          std::make_unique<AttachmentDownloadTaskCache>(storage->attachmentDownloadTaskDao()))
    , m_localDataItemCache(std::make_unique<LocalDataItemCache>(storage->localDataItemDao()))
    , m_serverPropertyCache(std::make_unique<ServerPropertyCache>(storage->serverPropertyDao()))
{
    m_storage->setParent(this);
}

StorageCacheImpl::~StorageCacheImpl()
{
    m_userCache.reset();
    m_userPictureCache.reset();
    m_roomCache.reset();
    m_userToRoomRelationCache.reset();
    m_attachmentUploadTaskCache.reset();
    m_attachmentDownloadTaskCache.reset();
    m_localDataItemCache.reset();
    m_serverPropertyCache.reset();
    delete m_storage;
}

UserDao *StorageCacheImpl::userDao()
{
    return m_userCache.get();
}

UserPictureDao *StorageCacheImpl::userPictureDao()
{
    return m_userPictureCache.get();
}

RoomDao *StorageCacheImpl::roomDao()
{
    return m_roomCache.get();
}

UserToRoomRelationDao *StorageCacheImpl::userToRoomRelationDao()
{
    return m_userToRoomRelationCache.get();
}

TextMessageDao *StorageCacheImpl::textMessageDao()
{
    return m_storage->textMessageDao();
}

AttachmentDao *StorageCacheImpl::attachmentDao()
{
    return m_storage->attachmentDao();
}

AttachmentUploadTaskDao *StorageCacheImpl::attachmentUploadTaskDao()
{
    return m_attachmentUploadTaskCache.get();
}

AttachmentDownloadTaskDao *StorageCacheImpl::attachmentDownloadTaskDao()
{
    return m_attachmentDownloadTaskCache.get();
}

LocalDataItemDao *StorageCacheImpl::localDataItemDao()
{
    return m_localDataItemCache.get();
}

ServerPropertyDao *StorageCacheImpl::serverPropertyDao()
{
    return m_serverPropertyCache.get();
}

UserSessionSnapshotDao *StorageCacheImpl::userSessionSnapshotDao()
{
    return m_storage->userSessionSnapshotDao();
}

const QString &StorageCacheImpl::databaseFilePathName() const
{
    return m_storage->databaseFilePathName();
}

void StorageCacheImpl::clearCache()
{
    m_userCache->clear();
    m_userPictureCache->clear();
    m_roomCache->clear();
    m_userToRoomRelationCache->clear();
    m_attachmentUploadTaskCache->clear();
    m_attachmentDownloadTaskCache->clear();
    m_localDataItemCache->clear();
    m_serverPropertyCache->clear();
}

QString StorageCacheImpl::toString() const
{
    const QStringList caches{
        m_userCache->toString(),
        m_userPictureCache->toString(),
        m_roomCache->toString(),
        m_userToRoomRelationCache->toString(),
        m_attachmentUploadTaskCache->toString(),
        m_attachmentDownloadTaskCache->toString(),
        m_localDataItemCache->toString(),
        m_serverPropertyCache->toString(),
    };
    return StringUtil::shortClassNameFromFullMethodName(
               QStringLiteral("storage_cache_impl::StorageCacheImpl::toString"))
           + QLatin1Char('[') + caches.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace storage_cache_impl
