#include "AttachmentFileStorage.h"

#include "AttachmentFileStorageImpl.h"
#include "CorvanServer.h"

AttachmentFileStorage *AttachmentFileStorage::instance(CorvanServer *server)
{
    using attachment_file_storage_impl::AttachmentFileStorageImpl;
    if (auto *storage = server->findChild<AttachmentFileStorageImpl *>(AttachmentFileStorageImpl::ObjectName,
                                                                       Qt::FindDirectChildrenOnly))
        return storage;
    return new AttachmentFileStorageImpl(server);
}
