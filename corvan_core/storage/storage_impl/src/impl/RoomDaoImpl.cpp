#include "RoomDaoImpl.h"

namespace storage_impl {

RoomDaoImpl::RoomDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
}

} // namespace storage_impl
