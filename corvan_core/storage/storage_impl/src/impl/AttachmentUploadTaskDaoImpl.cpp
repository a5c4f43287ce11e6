#include "AttachmentUploadTaskDaoImpl.h"

namespace storage_impl {

AttachmentUploadTaskDaoImpl::AttachmentUploadTaskDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
}

} // namespace storage_impl
