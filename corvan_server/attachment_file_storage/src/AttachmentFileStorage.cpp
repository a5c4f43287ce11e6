#include "AttachmentFileStorage.h"

#include "AttachmentFileStorageImpl.h"
#include "CorvanServer.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    return isCopied && copy.commit();
}
