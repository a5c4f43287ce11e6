#pragma once

#include "Engine.h"

class StorageCache;

namespace engine_impl {

// Builds the eleven entity engines on the storage cache and relays each
// one's engineEvent as Engine::engineEvent. Owns the storage cache, which it
// destroys before the entity engines.
class EngineImpl : public Engine
{
    Q_OBJECT

public:
    // Takes ownership of storageCache.
    EngineImpl(StorageCache *storageCache, QObject *parent);

    UserEngine *userEngine() const override;
    UserPictureEngine *userPictureEngine() const override;
    RoomEngine *roomEngine() const override;
    UserToRoomRelationEngine *userToRoomRelationEngine() const override;
    TextMessageEngine *textMessageEngine() const override;
    AttachmentEngine *attachmentEngine() const override;
    AttachmentUploadTaskEngine *attachmentUploadTaskEngine() const override;
    AttachmentDownloadTaskEngine *attachmentDownloadTaskEngine() const override;
    LocalDataItemEngine *localDataItemEngine() const override;
    QString databaseFilePathName() const override;
    ServerPropertyEngine *serverPropertyEngine() const override;
    UserSessionSnapshotEngine *userSessionSnapshotEngine() const override;
    void clearStorageCache() override;
    qint64 lastOpenedWriteTransaction() const override;
    qint64 lastReportedWriteTransaction() const override;
    void setWriteStoredHook(std::function<bool(qint64 lastTransaction)> hook) override;

    // Re-emits the very object it receives, so subscribers can cast it.
    Q_INVOKABLE void emitEngineEvent(const EngineEvent &event);

private:
    template<typename EntityEngineImpl>
    EntityEngineImpl *adopt(EntityEngineImpl *entityEngine);

    StorageCache *const m_storageCache;
    UserEngine *const m_userEngine;
    UserPictureEngine *const m_userPictureEngine;
    RoomEngine *const m_roomEngine;
    UserToRoomRelationEngine *const m_userToRoomRelationEngine;
    TextMessageEngine *const m_textMessageEngine;
    AttachmentEngine *const m_attachmentEngine;
    AttachmentUploadTaskEngine *const m_attachmentUploadTaskEngine;
    AttachmentDownloadTaskEngine *const m_attachmentDownloadTaskEngine;
    LocalDataItemEngine *const m_localDataItemEngine;
    ServerPropertyEngine *const m_serverPropertyEngine;
    UserSessionSnapshotEngine *const m_userSessionSnapshotEngine;
};

} // namespace engine_impl
