#include "AttachmentDownloadTaskDaoImpl.h"

namespace storage_impl {

AttachmentDownloadTaskDaoImpl::AttachmentDownloadTaskDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
}

} // namespace storage_impl
