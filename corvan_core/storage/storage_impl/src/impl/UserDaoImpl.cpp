#include "UserDaoImpl.h"

namespace storage_impl {

UserDaoImpl::UserDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
}

} // namespace storage_impl
