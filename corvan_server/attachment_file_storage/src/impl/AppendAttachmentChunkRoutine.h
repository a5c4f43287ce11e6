#pragma once

#include "client_server_protocol/AppendAttachmentChunkError.h"

#include <QByteArray>
#include <QObject>

namespace client_server_protocol {
class AppendAttachmentChunkRequest;
}

namespace attachment_file_storage_impl {

class AttachmentFileStorageImpl;

// Writes one uploaded chunk and announces its outcome exactly once through
// the storage's appendAttachmentChunkDone. A partial write keeps the rest
// and tries again at the next timer tick.
class AppendAttachmentChunkRoutine : public QObject
{
    Q_OBJECT

public:
    // Shares the chunk's bytes with the request.
    AppendAttachmentChunkRoutine(AttachmentFileStorageImpl *storage,
                                 const client_server_protocol::AppendAttachmentChunkRequest &request);
    ~AppendAttachmentChunkRoutine() override;

    qint32 requestId() const { return m_requestId; }
    qint64 attachmentId() const { return m_attachmentId; }
    // The bytes not written yet, without a copy: valid while the routine lives.
    QByteArray chunkData() const;
    qsizetype chunkDataSize() const { return m_chunkData.size() - m_writtenSize; }
    bool isFinished() const { return m_finished; }

    // Runs or resumes the append; nothing once the outcome is announced.
    void startAndDeleteLater();
    void onChunkDataHasWrittenCompletely();
    // Schedules the routine's deletion and announces the outcome; throws
    // nothing.
    void finish(AppendAttachmentChunkError error);

signals:
    void isAboutToBeDestroyed(AppendAttachmentChunkRoutine *routine);

private:
    void write();

    AttachmentFileStorageImpl *m_storage;
    qint32 m_requestId;
    qint64 m_attachmentId;
    qint64 m_chunkOffset;
    // Shared with the request; a partial write only moves m_writtenSize on.
    QByteArray m_chunkData;
    qsizetype m_writtenSize = 0;
    bool m_finished = false;
};

} // namespace attachment_file_storage_impl
