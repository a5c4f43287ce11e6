#include "EngineImpl.h"

#include "AttachmentDownloadTaskEngineImpl.h"
#include "AttachmentEngineImpl.h"
#include "AttachmentUploadTaskEngineImpl.h"
#include "LocalDataItemEngineImpl.h"
#include "RoomEngineImpl.h"
#include "ServerPropertyEngineImpl.h"
#include "StorageCache.h"
#include "TextMessageEngineImpl.h"
#include "UserEngineImpl.h"
#include "UserPictureEngineImpl.h"
#include "UserSessionSnapshotEngineImpl.h"
#include "UserToRoomRelationEngineImpl.h"

namespace engine_impl {

namespace {

// The cache becomes the first child, so QObject deletes it before the
// entity engines.
StorageCache *adoptStorageCache(StorageCache *storageCache, QObject *engine)
{
    storageCache->setParent(engine);
    return storageCache;
}

} // namespace

// Members are initialised in declaration order: the cache first, then the
// engines in the order user, user picture, room, membership, text message,
// attachment, upload task, download task, local data item, server property,
// session snapshot.
EngineImpl::EngineImpl(StorageCache *storageCache, QObject *parent)
    : Engine(parent)
    , m_storageCache(adoptStorageCache(storageCache, this))
    , m_userEngine(adopt(new UserEngineImpl(m_storageCache, this)))
    , m_userPictureEngine(adopt(new UserPictureEngineImpl(m_storageCache, this)))
    , m_roomEngine(adopt(new RoomEngineImpl(m_storageCache, this)))
    , m_userToRoomRelationEngine(adopt(new UserToRoomRelationEngineImpl(m_storageCache, this)))
    , m_textMessageEngine(adopt(new TextMessageEngineImpl(m_storageCache, this)))
    , m_attachmentEngine(adopt(new AttachmentEngineImpl(m_storageCache, this)))
    , m_attachmentUploadTaskEngine(adopt(new AttachmentUploadTaskEngineImpl(m_storageCache, this)))
    , m_attachmentDownloadTaskEngine(adopt(new AttachmentDownloadTaskEngineImpl(m_storageCache, this)))
    , m_localDataItemEngine(adopt(new LocalDataItemEngineImpl(m_storageCache, this)))
    , m_serverPropertyEngine(adopt(new ServerPropertyEngineImpl(m_storageCache, this)))
    , m_userSessionSnapshotEngine(adopt(new UserSessionSnapshotEngineImpl(m_storageCache, this)))
{
    connect(m_storageCache, &Storage::writeTransactionOpened, this, &Engine::writeTransactionOpened);
    connect(m_storageCache, &Storage::writeTransactionStored, this, &Engine::writeTransactionStored);
    connect(m_storageCache, &Storage::writeTransactionRolledBack, this, &Engine::writeTransactionRolledBack);
    // SQLite may have rolled the turn back: what the engines kept of its
    // writes goes with the storage cache's copies, and is read again.
    connect(m_storageCache, &Storage::writeTransactionEnded, this, [this](bool isCommitted) {
        if (isCommitted)
            return;
        static_cast<ServerPropertyEngineImpl *>(m_serverPropertyEngine)->clearCachedPermissions();
        static_cast<UserPictureEngineImpl *>(m_userPictureEngine)->forgetAllThumbnails();
    });
}

template<typename EntityEngineImpl>
EntityEngineImpl *EngineImpl::adopt(EntityEngineImpl *entityEngine)
{
    // Same thread, so the automatic connection is a direct call: subscribers
    // run inside the entity engine's emit.
    connect(entityEngine, &EntityEngineImpl::engineEvent, this, &EngineImpl::emitEngineEvent);
    return entityEngine;
}

UserEngine *EngineImpl::userEngine() const
{
    return m_userEngine;
}

UserPictureEngine *EngineImpl::userPictureEngine() const
{
    return m_userPictureEngine;
}

RoomEngine *EngineImpl::roomEngine() const
{
    return m_roomEngine;
}

UserToRoomRelationEngine *EngineImpl::userToRoomRelationEngine() const
{
    return m_userToRoomRelationEngine;
}

TextMessageEngine *EngineImpl::textMessageEngine() const
{
    return m_textMessageEngine;
}

AttachmentEngine *EngineImpl::attachmentEngine() const
{
    return m_attachmentEngine;
}

AttachmentUploadTaskEngine *EngineImpl::attachmentUploadTaskEngine() const
{
    return m_attachmentUploadTaskEngine;
}

AttachmentDownloadTaskEngine *EngineImpl::attachmentDownloadTaskEngine() const
{
    return m_attachmentDownloadTaskEngine;
}

LocalDataItemEngine *EngineImpl::localDataItemEngine() const
{
    return m_localDataItemEngine;
}

QString EngineImpl::databaseFilePathName() const
{
    return m_storageCache->databaseFilePathName();
}

ServerPropertyEngine *EngineImpl::serverPropertyEngine() const
{
    return m_serverPropertyEngine;
}

UserSessionSnapshotEngine *EngineImpl::userSessionSnapshotEngine() const
{
    return m_userSessionSnapshotEngine;
}

void EngineImpl::clearStorageCache()
{
    m_storageCache->clearCache();
    // The decoded permission records are a cache as well.
    static_cast<ServerPropertyEngineImpl *>(m_serverPropertyEngine)->clearCachedPermissions();
}

qint64 EngineImpl::lastOpenedWriteTransaction() const
{
    return m_storageCache->lastOpenedWriteTransaction();
}

qint64 EngineImpl::lastReportedWriteTransaction() const
{
    return m_storageCache->lastReportedWriteTransaction();
}

void EngineImpl::setWriteStoredHook(std::function<bool(qint64 lastTransaction)> hook)
{
    m_storageCache->setWriteStoredHook(std::move(hook));
}

void EngineImpl::emitEngineEvent(const EngineEvent &event)
{
    announceEngineEvent(event);
}

} // namespace engine_impl
