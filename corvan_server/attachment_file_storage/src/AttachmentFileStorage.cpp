#include "AttachmentFileStorage.h"

#include "AttachmentFileStorageImpl.h"
#include "CorvanServer.h"
#include "FileUtil.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>

#include <unistd.h>

AttachmentFileStorage *AttachmentFileStorage::instance(CorvanServer *server)
{
    using attachment_file_storage_impl::AttachmentFileStorageImpl;
    if (auto *storage = server->findChild<AttachmentFileStorageImpl *>(AttachmentFileStorageImpl::ObjectName,
                                                                       Qt::FindDirectChildrenOnly))
        return storage;
    return new AttachmentFileStorageImpl(server);
}

bool AttachmentFileStorage::importFileAt(const QString &sourcePath, const QString &targetPath)
{
    using attachment_file_storage_impl::AttachmentFileStorageImpl;
    QFile source(sourcePath);
    if (source.size() <= 0)
        return false;
    const QFileInfo target(targetPath);
    if (!AttachmentFileStorageImpl::ensureDirectoryExists(target.absolutePath()))
        return false;
    if (target.exists() || target.isSymLink())
        return false;
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // Copied beside the final path and renamed when complete: a copy cut
    // short never stands where it would block every later import.
    QSaveFile copy(targetPath);
    // The main thread may meanwhile take away a folder left empty by a deletion.
    bool isCopied = copy.open(QIODevice::WriteOnly)
                    || (AttachmentFileStorageImpl::ensureDirectoryExists(target.absolutePath())
                        && copy.open(QIODevice::WriteOnly));
    constexpr qint64 BlockSize = 1048576;
    QByteArray block(BlockSize, Qt::Uninitialized);
    while (isCopied) {
        const qint64 read = source.read(block.data(), BlockSize);
        if (read <= 0) {
            isCopied = read == 0;
            break;
        }
        isCopied = copy.write(block.constData(), read) == read;
    }
    if (!isCopied) {
        copy.cancelWriting();
        return false;
    }
    return commitToDisk(copy);
}

bool AttachmentFileStorage::writeFileAt(const QString &path, const QByteArray &content)
{
    using attachment_file_storage_impl::AttachmentFileStorageImpl;
    const QString folder = QFileInfo(path).absolutePath();
    // The main thread may meanwhile take away a folder left empty by a
    // deletion: the file being written has no name in it until its commit.
    // A write that lost its folder is made once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSaveFile file(path);
        const bool isWritten = AttachmentFileStorageImpl::ensureDirectoryExists(folder)
                               && file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
        if (isWritten && commitToDisk(file))
            return true;
        if (QFileInfo(folder).isDir()) {
            qCritical() << (isWritten ? "Cannot store file on disk:" : "Cannot write file:") << path << ";"
                        << file.errorString();
            return false;
        }
    }
    qCritical() << "Cannot write file, its folder was taken away twice:" << path;
    return false;
}

bool AttachmentFileStorage::moveFileAt(const QString &sourcePath, const QString &targetPath)
{
    using attachment_file_storage_impl::AttachmentFileStorageImpl;
    const QByteArray source = QFile::encodeName(sourcePath);
    const QByteArray target = QFile::encodeName(targetPath);
    const QFileInfo targetInfo(targetPath);
    const auto isRenamed = [&] { return std::rename(source.constData(), target.constData()) == 0; };
    // The bytes before the name, as commitToDisk has them.
    bool isStored = QFileInfo(sourcePath).size() > 0 && !targetInfo.exists() && !targetInfo.isSymLink()
                    && AttachmentFileStorageImpl::ensureDirectoryExists(targetInfo.absolutePath())
                    && FileUtil::flushToDisk(sourcePath, false);
    bool isMoved = false;
    if (isStored) {
        // The main thread may meanwhile take away a folder left empty by a
        // deletion; a source on another file system is copied.
        isMoved = isRenamed()
                  || (errno == ENOENT && AttachmentFileStorageImpl::ensureDirectoryExists(targetInfo.absolutePath())
                      && isRenamed());
        isStored = isMoved || (errno == EXDEV && importFileAt(sourcePath, targetPath));
    }
    // Once renamed, the name may already be another file's.
    if (!isMoved)
        ::unlink(source.constData());
    return isStored && flushToDisk(targetPath);
}

bool AttachmentFileStorage::commitToDisk(QSaveFile &file)
{
    // The bytes before the name: a rename on disk ahead of them could leave
    // an empty file at the final path. The commit's own flush ignores errors.
    if (!file.flush() || ::fdatasync(int(file.handle())) != 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit() && flushToDisk(file.fileName());
}

bool AttachmentFileStorage::flushToDisk(const QString &filePath)
{
    if (!FileUtil::flushToDisk(filePath, false))
        return false;
    QDir folder = QFileInfo(filePath).absoluteDir();
    for (int level = 0; level < 4; ++level) {
        if (!FileUtil::flushToDisk(folder.absolutePath(), true))
            return false;
        if (!folder.cdUp())
            break;
    }
    return true;
}
