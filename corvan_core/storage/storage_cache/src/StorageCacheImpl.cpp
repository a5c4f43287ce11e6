#include "StorageCacheImpl.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

namespace storage_cache_impl {

StorageCacheImpl *StorageCacheImpl::create(Storage *storage, QObject *parent)
{
    return new StorageCacheImpl(storage, parent);
}

StorageCacheImpl::StorageCacheImpl(Storage *storage, QObject *parent)
    : StorageCache(parent)
    , m_storage(storage)
{
    m_storage->setParent(this);
}

StorageCacheImpl::~StorageCacheImpl()
{
    delete m_storage;
}

UserDao *StorageCacheImpl::userDao()
{
    return m_storage->userDao();
}

UserPictureDao *StorageCacheImpl::userPictureDao()
{
    return m_storage->userPictureDao();
}

RoomDao *StorageCacheImpl::roomDao()
{
    return m_storage->roomDao();
}

UserToRoomRelationDao *StorageCacheImpl::userToRoomRelationDao()
{
    return m_storage->userToRoomRelationDao();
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
    return m_storage->attachmentUploadTaskDao();
}

AttachmentDownloadTaskDao *StorageCacheImpl::attachmentDownloadTaskDao()
{
    return m_storage->attachmentDownloadTaskDao();
}

LocalDataItemDao *StorageCacheImpl::localDataItemDao()
{
    return m_storage->localDataItemDao();
}

ServerPropertyDao *StorageCacheImpl::serverPropertyDao()
{
    return m_storage->serverPropertyDao();
}

UserSessionSnapshotDao *StorageCacheImpl::userSessionSnapshotDao()
{
    return m_storage->userSessionSnapshotDao();
}

const QString &StorageCacheImpl::databaseFilePathName() const
{
    return m_storage->databaseFilePathName();
}

QString StorageCacheImpl::toString() const
{
    return ToStringBuilder(StringUtil::shortClassNameFromFullMethodName(
                               QStringLiteral("storage_cache_impl::StorageCacheImpl::toString")))
        .toString();
}

} // namespace storage_cache_impl
