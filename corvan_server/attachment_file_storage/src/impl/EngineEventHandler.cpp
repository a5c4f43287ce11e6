/*
 * Listens to the engine's events and turns four kinds of them, the deletion of a user, a room or
 * an attachment and the clearing of a history, into deletions of files. Each handler just extracts
 * the attachment ids; they meet in one method that leaves the work with the connection pool's
 * outbox until it reports whether the writes were stored. The ids are all that is needed by then,
 * since paths are computed from them without the records.
 */
#include "EngineEventHandler.h"

#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentFileStorageImpl.h"
#include "ChatHistoryClearedEngineEvent.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "RoomDeletedEngineEvent.h"
#include "TcpConnectionOutbox.h"
#include "TcpConnectionPool.h"
#include "UserDeletedEngineEvent.h"

#include <QDebug>
#include <QPointer>

namespace attachment_file_storage_impl {

EngineEventHandler::EngineEventHandler(AttachmentFileStorageImpl *storage)
    : QObject(storage)
    , m_storage(storage)
{
    // handle is overloaded, so the one that takes the base event has to be picked by its type.
    connect(storage->server()->engine(), &Engine::engineEvent, this,
            qOverload<const EngineEvent &>(&EngineEventHandler::handle));
}

void EngineEventHandler::handle(const EngineEvent &event)
{
    switch (event.type().value()) {
    case EngineEventType::UserDeleted:
        // The cast also selects the overload: passed on as a plain EngineEvent, the event would
        // come back to this method without end. It relies on the type value matching the event's
        // class.
        handle(static_cast<const UserDeletedEngineEvent &>(event));
        break;
    case EngineEventType::RoomDeleted:
        handle(static_cast<const RoomDeletedEngineEvent &>(event));
        break;
    case EngineEventType::ChatHistoryCleared:
        handle(static_cast<const ChatHistoryClearedEngineEvent &>(event));
        break;
    case EngineEventType::AttachmentDeleted:
        handle(static_cast<const AttachmentDeletedEngineEvent &>(event));
        break;
    default:
        break;
    }
}

void EngineEventHandler::handle(const UserDeletedEngineEvent &event)
{
    deleteFilesOnceStored(event.deletedAttachmentIds());
}

void EngineEventHandler::handle(const RoomDeletedEngineEvent &event)
{
    deleteFilesOnceStored(event.deletedAttachmentIds());
}

void EngineEventHandler::handle(const ChatHistoryClearedEngineEvent &event)
{
    deleteFilesOnceStored(event.deletedAttachmentIds());
}

void EngineEventHandler::handle(const AttachmentDeletedEngineEvent &event)
{
    deleteFilesOnceStored({event.attachmentId()});
}

void EngineEventHandler::deleteFilesOnceStored(const QList<qint64> &attachmentIds)
{
    TcpConnectionPool *connections = m_storage->server()->tcpConnectionPool();
    // The server is going: a file left behind only takes space, one deleted
    // ahead of a lost write is gone for good.
    if (attachmentIds.isEmpty() || !connections)
        return;
    // The callback runs later, so it holds its own copy of the ids and a guarded pointer, which
    // turns null if the storage is destroyed in the meantime.
    connections->outbox()->afterStored([storage = QPointer(m_storage), attachmentIds](bool isStored) {
        if (!storage)
            return;
        if (!isStored) {
            qWarning() << "Kept the files of" << attachmentIds.size()
                       << "deleted attachments: the deletion may not have been stored";
            return;
        }
        for (qint64 attachmentId : attachmentIds) {
            // An attachment that never had a file or a thumbnail also counts as deleted. After a
            // failure the loop goes on: with ids 3, 4 and 5, trouble with 4 still leaves 5 to be
            // deleted.
            if (storage->deleteFile(attachmentId))
                qDebug() << "Attachment file deleted for attachmentId:" << attachmentId;
            else
                qWarning() << "Cannot remove the files of deleted attachment" << attachmentId
                           << "(the next start tries again)";
        }
    });
}

} // namespace attachment_file_storage_impl
