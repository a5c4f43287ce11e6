#include "AttachmentDaoImpl.h"

namespace storage_impl {

AttachmentDaoImpl::AttachmentDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
}

} // namespace storage_impl
