#pragma once

#include <QObject>

class AttachmentDeletedEngineEvent;
class ChatHistoryClearedEngineEvent;
class EngineEvent;
class RoomDeletedEngineEvent;
class UserDeletedEngineEvent;

namespace attachment_file_storage_impl {

class AttachmentFileStorageImpl;

// Deletes the files of attachments the engine deleted, once the change that
// deleted their records is on disk: a file unlinked before a write that is
// then lost would leave a record that can never be downloaded. When the
// write is lost the files stay. A file that cannot be deleted is passed over.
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
    // After this turn's writes are reported stored.
    void deleteFilesOnceStored(const QList<qint64> &attachmentIds);

    AttachmentFileStorageImpl *m_storage;
};

} // namespace attachment_file_storage_impl
