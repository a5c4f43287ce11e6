#pragma once

#include "AppendAttachmentChunkRoutineQueue.h"
#include "AttachmentFileStorage.h"

class CorvanServer;

namespace attachment_file_storage_impl {

class AttachmentFilePool;

// Attachment file h lies at <attachments>/h[0..2)/h[2..4)/h[4..40), where h
// is the lower-case hex SHA-1 of the id's 8 little-endian bytes; its
// thumbnail beside it with "_thumb.png" appended. The attachments directory
// is read from the server's settings at every use.
class AttachmentFileStorageImpl : public AttachmentFileStorage
{
    Q_OBJECT

public:
    static inline const QString ObjectName = QStringLiteral("attachment_file_storage_impl::AttachmentFileStorageImpl");
    static constexpr QLatin1StringView ThumbnailSuffix{"_thumb.png"};
    // No hex level is named so.
    static constexpr QLatin1StringView IncomingFolderName{"incoming"};

    explicit AttachmentFileStorageImpl(CorvanServer *server);
    // The chunk queue goes first, dropping its routines without outcomes;
    // then the pool closes its files.
    ~AttachmentFileStorageImpl() override;

    QString filePath(qint64 attachmentId) override;
    bool deleteFile(qint64 attachmentId) override;
    void appendAttachmentChunk(const client_server_protocol::AppendAttachmentChunkRequest &request) override;
    client_server_protocol::AttachmentChunkResponse
    readAttachmentChunk(const client_server_protocol::AttachmentChunkRequest &request) override;
    bool writeFile(qint64 attachmentId, const QByteArray &content) override;
    bool importFile(qint64 attachmentId, QSharedPointer<QFile> sourceFile) override;
    QString incomingFolderPath() override;
    void removeIncomingFiles() override;
    bool writeThumbnail(qint64 attachmentId, const QByteArray &content) override;
    bool readThumbnail(qint64 attachmentId, QByteArray *content) override;

    static QString composeFilePath(qint64 attachmentId, const QString &attachmentsDir);
    QString thumbnailFilePath(qint64 attachmentId) override;
    bool deleteThumbnail(qint64 attachmentId) override;
    // False for a relative path, or when the directory cannot be made.
    static bool ensureDirectoryExists(const QString &dirPath);
    // Removes the file, then up to three directory levels above it that are
    // really empty. False when the file stays.
    static bool deleteFileAndEmptyParentDirs(const QString &path);

    CorvanServer *server() const { return m_server; }
    AttachmentFilePool *filePool() const { return m_filePool; }
    AppendAttachmentChunkRoutineQueue *chunkQueue() { return &m_chunkQueue; }

private:
    // A deletion takes its files once it is stored: a stop or a crash in
    // between, or a power cut that takes their removal back, leaves files
    // of no attachment, which nothing else would ever remove. So does a
    // whole-file write cut short under its temporary name, whatever its
    // attachment.
    void removeFilesOfNoAttachment();
    // A stop cuts a verification short and leaves its attachment in it, as
    // does an outcome whose turn was lost; the file is verified anew as it
    // stands, unless a verification of it is under way.
    void resumeVerifications();

    CorvanServer *m_server;
    AttachmentFilePool *m_filePool;
    AppendAttachmentChunkRoutineQueue m_chunkQueue;
    // A write was reported lost since the last one stored.
    bool m_isWriteLost = false;
};

} // namespace attachment_file_storage_impl
