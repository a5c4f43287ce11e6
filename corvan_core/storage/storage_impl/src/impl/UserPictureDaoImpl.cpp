#include "UserPictureDaoImpl.h"

namespace storage_impl {

UserPictureDaoImpl::UserPictureDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
}

} // namespace storage_impl
