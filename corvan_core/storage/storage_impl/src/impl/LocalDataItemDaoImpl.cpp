#include "LocalDataItemDaoImpl.h"

namespace storage_impl {

LocalDataItemDaoImpl::LocalDataItemDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
}

} // namespace storage_impl
