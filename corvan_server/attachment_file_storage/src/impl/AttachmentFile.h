#pragma once

#include "client_server_protocol/AppendAttachmentChunkError.h"

#include <QFile>
#include <QObject>

class CorvanServer;

namespace attachment_file_storage_impl {

// One attachment's file, held open between chunks by the pool. It opens
// on first use: read-write for a write, read-only for a read; a write that
// finds it read-only opens it again read-write, so reading a chunk never
// breaks an upload in progress.
class AttachmentFile : public QObject
{
    Q_OBJECT

public:
    // Reads chunks of at most this many bytes: an answer fits into a frame.
    static constexpr int MaxReadChunkLength = 8323072;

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

private:
    AppendAttachmentChunkError openForWriting();

    qint64 m_attachmentId;
    CorvanServer *m_server;
    QFile m_file;
};

} // namespace attachment_file_storage_impl
