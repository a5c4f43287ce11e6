#pragma once

#include "UserToRoomRelationDao.h"

class DaoContext;

namespace storage_impl {

class UserToRoomRelationDaoImpl : public UserToRoomRelationDao
{
public:
    explicit UserToRoomRelationDaoImpl(DaoContext *daoContext);

private:
    DaoContext *m_daoContext;
};

} // namespace storage_impl
