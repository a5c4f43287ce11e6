#pragma once

#include "RoomDao.h"

class DaoContext;

namespace storage_impl {

class RoomDaoImpl : public RoomDao
{
public:
    explicit RoomDaoImpl(DaoContext *daoContext);

private:
    DaoContext *m_daoContext;
};

} // namespace storage_impl
