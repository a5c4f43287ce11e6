#include "UserToRoomRelationDaoImpl.h"

namespace storage_impl {

UserToRoomRelationDaoImpl::UserToRoomRelationDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
}

} // namespace storage_impl
