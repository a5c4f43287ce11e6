#pragma once

#include "AttachmentFileStorage.h"

namespace attachment_file_storage_impl {

// Stand-in until the attachment file storage is built: holds no files.
class AttachmentFileStorageImpl : public AttachmentFileStorage
{
    Q_OBJECT

public:
    explicit AttachmentFileStorageImpl(QObject *parent);
};

} // namespace attachment_file_storage_impl
