#include "AttachmentFileStorage.h"

#include "AttachmentFileStorageImpl.h"

namespace {

const QString AttachmentFileStorageObjectName = QStringLiteral("AttachmentFileStorage");

} // namespace

AttachmentFileStorage::AttachmentFileStorage(QObject *parent)
    : QObject(parent)
{
    setObjectName(AttachmentFileStorageObjectName);
}

AttachmentFileStorage *AttachmentFileStorage::instance(QObject *parent)
{
    if (auto *storage = parent->findChild<AttachmentFileStorage *>(AttachmentFileStorageObjectName,
                                                                   Qt::FindDirectChildrenOnly))
        return storage;
    return new attachment_file_storage_impl::AttachmentFileStorageImpl(parent);
}
