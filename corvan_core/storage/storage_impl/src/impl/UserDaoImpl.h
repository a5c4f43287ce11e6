#pragma once

#include "UserDao.h"

class DaoContext;

namespace storage_impl {

class UserDaoImpl : public UserDao
{
public:
    explicit UserDaoImpl(DaoContext *daoContext);

private:
    DaoContext *m_daoContext;
};

} // namespace storage_impl
