#pragma once

#include "UserSessionSnapshotDao.h"

class DaoContext;

namespace storage_impl {

class UserSessionSnapshotDaoImpl : public UserSessionSnapshotDao
{
public:
    explicit UserSessionSnapshotDaoImpl(DaoContext *daoContext);

private:
    DaoContext *m_daoContext;
};

} // namespace storage_impl
