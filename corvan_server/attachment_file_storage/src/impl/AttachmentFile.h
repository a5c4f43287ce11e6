#pragma once

#include "PooledFileFlush.h"
#include "client_server_protocol/AppendAttachmentChunkError.h"

#include <QByteArray>
#include <QFile>
#include <QObject>

#include <openssl/evp.h>

#include <memory>

class CorvanServer;

namespace attachment_file_storage_impl {

// One attachment's file, held open between chunks by the pool. It opens
// on first use: read-write for a write, read-only for a read; a write that
// finds it read-only opens it again read-write, so reading a chunk never
// breaks an upload in progress. Chunks written one after the other from
// the start are hashed as they go, so that a finished upload need not be
// read again to be verified; every FlushInterval bytes written the file's
// write-back is started on the thread pool (PooledFileFlush), so that its
// last flush is short. Only started: a flush there would take a write-back
// error from the verification's flush, which opens the file anew, maybe
// after the pool closed this one.
class AttachmentFile : public QObject
{
    Q_OBJECT

public:
    // Reads chunks of at most this many bytes: an answer fits into a frame.
    static constexpr int MaxReadChunkLength = 8323072;
    static constexpr qint64 FlushInterval = qint64(16) * 1024 * 1024;

    AttachmentFile(qint64 attachmentId, CorvanServer *server);

    qint64 attachmentId() const { return m_attachmentId; }

    // Cuts the file to chunkOffset when it is longer, then writes the chunk
    // at its end, unbuffered, and flushes. *actuallyWritten may be smaller
    // than the chunk on a partial write.
    AppendAttachmentChunkError writeAttachmentChunk(qint64 chunkOffset, const QByteArray &chunkData,
                                                    qint64 attachmentFileSizeReportedByClient,
                                                    qint64 *actuallyWritten);
    // Fewer bytes, or none, at the end of the file. False on a failure,
    // including a negative length.
    bool readAttachmentChunk(qint64 chunkOffset, int chunkLength, QByteArray *out);
    // The SHA-1 of the file's first size bytes when this object wrote every
    // one of them, in order from the start; empty otherwise.
    QByteArray sha1Of(qint64 size) const;

private:
    struct HashFree
    {
        void operator()(EVP_MD_CTX *hash) const { EVP_MD_CTX_free(hash); }
    };

    AppendAttachmentChunkError openForWriting();
    void hashWritten(qint64 offset, const char *bytes, qint64 count);

    qint64 m_attachmentId;
    CorvanServer *m_server;
    QFile m_file;
    std::unique_ptr<EVP_MD_CTX, HashFree> m_hash{EVP_MD_CTX_new()};
    // -1 while the hash covers no start of the file.
    qint64 m_hashedBytes = -1;
    PooledFileFlush m_flushes{FlushInterval, PooledFileFlush::Mode::StartWriteBack};
};

} // namespace attachment_file_storage_impl
