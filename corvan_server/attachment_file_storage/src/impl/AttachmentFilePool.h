#pragma once

#include <QHash>
#include <QObject>

class CorvanServer;

namespace attachment_file_storage_impl {

class AttachmentFile;

// Keeps attachment files open between chunks: each is closed and deleted
// 5000 ms after its last write or read, or once MaxOpenFiles others were
// used since, so that a client that touches many attachments in turn holds
// no more descriptors than that. A file closed early is opened again by
// its next chunk.
class AttachmentFilePool : public QObject
{
public:
    static constexpr qint64 IdleTimeoutInMillis = 5000;
    static constexpr qsizetype MaxOpenFiles = 512;
    static inline const QString TimeoutTimerName = QStringLiteral("timeoutTimer");

    AttachmentFilePool(CorvanServer *server, QObject *parent);
    ~AttachmentFilePool() override;

    // Never null; restarts the file's idle time.
    AttachmentFile *attachmentFile(qint64 attachmentId);
    void restartTimeoutTimer(AttachmentFile *attachmentFile);
    void onAttachmentFileTimeout();

    // Whether the pool holds the attachment's file open now.
    bool contains(qint64 attachmentId) const { return m_files.contains(attachmentId); }

private:
    struct PooledFile
    {
        AttachmentFile *file = nullptr;
        quint64 lastUse = 0;
    };

    void closeLeastRecentlyUsed();

    CorvanServer *m_server;
    QHash<qint64, PooledFile> m_files;
    quint64 m_useCount = 0;
};

} // namespace attachment_file_storage_impl
