#include "ServerPropertyDaoImpl.h"

namespace storage_impl {

ServerPropertyDaoImpl::ServerPropertyDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
}

} // namespace storage_impl
