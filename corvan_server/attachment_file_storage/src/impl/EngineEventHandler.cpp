#include "EngineEventHandler.h"

#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentFileStorageImpl.h"
#include "ChatHistoryClearedEngineEvent.h"
#include "CorvanServer.h"
#include "Engine.h"
#include "RoomDeletedEngineEvent.h"
#include "UserDeletedEngineEvent.h"

#include <QDebug>

namespace attachment_file_storage_impl {

EngineEventHandler::EngineEventHandler(AttachmentFileStorageImpl *storage)
    : QObject(storage)
    , m_storage(storage)
{
    connect(storage->server()->engine(), &Engine::engineEvent, this,
            qOverload<const EngineEvent &>(&EngineEventHandler::handle));
}

void EngineEventHandler::handle(const EngineEvent &event)
{
    switch (event.type().value()) {
    case EngineEventType::UserDeleted:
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
    for (qint64 attachmentId : event.deletedAttachmentIds()) {
        m_storage->deleteFile(attachmentId);
        qDebug() << "Attachment file deleted for attachmentId:" << attachmentId;
    }
}

void EngineEventHandler::handle(const RoomDeletedEngineEvent &event)
{
    deleteFiles(event.deletedAttachmentIds());
}

void EngineEventHandler::handle(const ChatHistoryClearedEngineEvent &event)
{
    deleteFiles(event.deletedAttachmentIds());
}

void EngineEventHandler::handle(const AttachmentDeletedEngineEvent &event)
{
    m_storage->deleteFile(event.attachmentId());
}

void EngineEventHandler::deleteFiles(const QList<qint64> &attachmentIds)
{
    for (qint64 attachmentId : attachmentIds)
        m_storage->deleteFile(attachmentId);
}

} // namespace attachment_file_storage_impl
