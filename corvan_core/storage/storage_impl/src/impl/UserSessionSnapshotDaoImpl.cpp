#include "UserSessionSnapshotDaoImpl.h"

namespace storage_impl {

UserSessionSnapshotDaoImpl::UserSessionSnapshotDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
}

} // namespace storage_impl
