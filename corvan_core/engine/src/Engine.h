#pragma once

#include "EngineEvent.h"

#include <QObject>
#include <QString>

#include <functional>

class AttachmentDownloadTaskEngine;
class AttachmentEngine;
class AttachmentUploadTaskEngine;
class LocalDataItemEngine;
class RoomEngine;
class ServerPropertyEngine;
class TextMessageEngine;
class UserEngine;
class UserPictureEngine;
class UserSessionSnapshotEngine;
class UserToRoomRelationEngine;

// The single gateway to the persistent entities: one engine per entity kind,
// and the one signal on which every change is announced. Main thread only.
//
// engineEvent is delivered synchronously, in connection order, before the
// changing call returns; a subscriber may call the engine again, and the
// events of that nested call reach every subscriber before the outer event
// goes on to the next one. The reference is valid only inside the slot; use
// direct connections (a queued copy keeps only the event's kind).
class Engine : public QObject
{
    Q_OBJECT

public:
    explicit Engine(QObject *parent);

    virtual UserEngine *userEngine() const = 0;
    virtual UserPictureEngine *userPictureEngine() const = 0;
    virtual RoomEngine *roomEngine() const = 0;
    virtual UserToRoomRelationEngine *userToRoomRelationEngine() const = 0;
    virtual TextMessageEngine *textMessageEngine() const = 0;
    virtual AttachmentEngine *attachmentEngine() const = 0;
    virtual AttachmentUploadTaskEngine *attachmentUploadTaskEngine() const = 0;
    virtual AttachmentDownloadTaskEngine *attachmentDownloadTaskEngine() const = 0;
    virtual LocalDataItemEngine *localDataItemEngine() const = 0;
    virtual QString databaseFilePathName() const = 0;
    virtual ServerPropertyEngine *serverPropertyEngine() const = 0;
    virtual UserSessionSnapshotEngine *userSessionSnapshotEngine() const = 0;
    // Drops what the storage cache holds in memory; announces nothing.
    virtual void clearStorageCache() = 0;
    // The storage's position in its numbered write transactions (Storage).
    virtual qint64 lastOpenedWriteTransaction() const = 0;
    virtual qint64 lastReportedWriteTransaction() const = 0;
    // Runs on one of the storage's flushing threads as soon as the
    // transactions up to a number are on disk; it returns whether something
    // waits for their report (Storage::setWriteStoredHook).
    virtual void setWriteStoredHook(std::function<bool(qint64 lastTransaction)> hook) = 0;
    // While muted, the engine's changes are announced to nobody (they are
    // dropped, not kept for later); its other signals go on, so what waits
    // for a write still hears when it is stored. Unmuted after changes were
    // dropped, it emits engineEventsDropped. The previous state.
    bool muteEngineEvents(bool isMuted);
    bool areEngineEventsMuted() const { return m_areEngineEventsMuted; }

signals:
    void engineEvent(const EngineEvent &event);
    // The storage's turn transactions (Storage): what reports a write of a
    // turn leaves only once the turn is stored.
    void writeTransactionOpened(qint64 transaction);
    void writeTransactionStored(qint64 transaction, bool isStored);
    void writeTransactionRolledBack(qint64 transaction);
    // Changes went unannounced while muted: what keeps a copy of the
    // engine's state up to date by its events takes it anew.
    void engineEventsDropped();

protected:
    // engineEvent, unless muted.
    void announceEngineEvent(const EngineEvent &event);

private:
    bool m_areEngineEventsMuted = false;
    bool m_wereEngineEventsDropped = false;
};
