#pragma once

#include "client_server_protocol/AppendAttachmentChunkResponse.h"

#include <QByteArray>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class CorvanServer;
class QFile;
class QSaveFile;

namespace client_server_protocol {
class AppendAttachmentChunkRequest;
class AttachmentChunkRequest;
class AttachmentChunkResponse;
} // namespace client_server_protocol

// The one way to the files of attachments: each attachment's content and
// its thumbnail live under the server's attachments directory, at paths
// made from the attachment id alone. One per server, a direct child of the
// server found by its object name. Main thread only.
class AttachmentFileStorage : public QObject
{
    Q_OBJECT

public:
    // The server's storage, created as its child on the first call.
    static AttachmentFileStorage *instance(CorvanServer *server);

    // Touches no file.
    virtual QString filePath(qint64 attachmentId) = 0;
    // Removes the file and its thumbnail, then the directories above them
    // that became empty. True when nothing is left of either.
    virtual bool deleteFile(qint64 attachmentId) = 0;
    // Queues one uploaded chunk; its outcome comes through
    // appendAttachmentChunkDone exactly once, possibly before this returns:
    // connect first.
    virtual void appendAttachmentChunk(const client_server_protocol::AppendAttachmentChunkRequest &request) = 0;
    virtual client_server_protocol::AttachmentChunkResponse
    readAttachmentChunk(const client_server_protocol::AttachmentChunkRequest &request) = 0;
    // The whole-file writers replace or create the file atomically: no
    // partial file ever stands at the final path, and the file is on disk
    // when they return true.
    virtual bool writeFile(qint64 attachmentId, const QByteArray &content) = 0;
    // Copies the source; false when the attachment's file exists already.
    virtual bool importFile(qint64 attachmentId, QSharedPointer<QFile> sourceFile) = 0;
    // What importFile does, by paths alone, so that a large file can be
    // copied off the main thread: into a file beside the target renamed
    // when complete; false for an empty source or a relative or existing
    // target. Callable from any thread.
    // The copy is on disk when this returns true.
    static bool importFileAt(const QString &sourcePath, const QString &targetPath);
    // What importFileAt does, without a copy when the source lies in the
    // target's file system: the source's bytes are flushed, then it is
    // renamed to the target and the target's folders are flushed. The
    // source is gone when this returns, whatever the outcome. Callable
    // from any thread; it waits for the disk.
    static bool moveFileAt(const QString &sourcePath, const QString &targetPath);
    // The folder for files that are to become attachments by moveFileAt
    // (the parts of web uploads): inside the attachments directory, so in
    // its file system. Touches no file.
    virtual QString incomingFolderPath() = 0;
    // Empties the incoming folder of what a run that ended abruptly left;
    // for the start, before anything is received.
    virtual void removeIncomingFiles() = 0;
    // Flushes the file's bytes to disk, and the folders that name it (its
    // two hex levels, the attachments directory and the folder that holds
    // it, any of which may be new), so that a power cut cannot take back a
    // file reported as stored. False when a flush fails. Any thread; it
    // waits for the disk.
    static bool flushToDisk(const QString &filePath);
    virtual bool writeThumbnail(qint64 attachmentId, const QByteArray &content) = 0;
    // Touches no file.
    virtual QString thumbnailFilePath(qint64 attachmentId) = 0;
    // What the whole-file writers do, by path alone, so that a thumbnail is
    // written off the main thread. Callable from any thread; it waits for
    // the disk.
    static bool writeFileAt(const QString &path, const QByteArray &content);
    // Removes the thumbnail alone, then the folders above it that became
    // empty. True when no thumbnail is left.
    virtual bool deleteThumbnail(qint64 attachmentId) = 0;
    // *content is assigned only on success.
    virtual bool readThumbnail(qint64 attachmentId, QByteArray *content) = 0;

signals:
    // The outcome of one appended chunk; a waiting handler takes the one
    // with its own request id.
    void appendAttachmentChunkDone(const client_server_protocol::AppendAttachmentChunkResponse &response);

protected:
    explicit AttachmentFileStorage(QObject *parent) : QObject(parent) {}

    // Puts the written file in place once its bytes are on disk, then
    // flushes its name (flushToDisk); cancels it when its flush fails.
    static bool commitToDisk(QSaveFile &file);
};
