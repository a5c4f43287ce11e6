#include "AttachmentFileStorageImpl.h"

namespace attachment_file_storage_impl {

AttachmentFileStorageImpl::AttachmentFileStorageImpl(QObject *parent)
    : AttachmentFileStorage(parent)
{
}

} // namespace attachment_file_storage_impl
