#pragma once

#include <QObject>

class AttachmentDeletedEngineEvent;
class ChatHistoryClearedEngineEvent;
class EngineEvent;
class RoomDeletedEngineEvent;
class UserDeletedEngineEvent;

namespace attachment_file_storage_impl {

class AttachmentFileStorageImpl;

// Deletes the files of attachments as the engine deletes the attachments,
// inside the engine call that made the change. A file that cannot be
// deleted is passed over.
class EngineEventHandler : public QObject
{
public:
    // Child of the storage; listens to the engine of the storage's server.
    explicit EngineEventHandler(AttachmentFileStorageImpl *storage);

    void handle(const EngineEvent &event);
    void handle(const UserDeletedEngineEvent &event);
    void handle(const RoomDeletedEngineEvent &event);
    void handle(const ChatHistoryClearedEngineEvent &event);
    void handle(const AttachmentDeletedEngineEvent &event);

private:
    void deleteFiles(const QList<qint64> &attachmentIds);

    AttachmentFileStorageImpl *m_storage;
};

} // namespace attachment_file_storage_impl
