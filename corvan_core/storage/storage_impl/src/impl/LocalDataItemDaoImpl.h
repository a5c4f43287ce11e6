#pragma once

#include "LocalDataItemDao.h"

class DaoContext;

namespace storage_impl {

class LocalDataItemDaoImpl : public LocalDataItemDao
{
public:
    explicit LocalDataItemDaoImpl(DaoContext *daoContext);

private:
    DaoContext *m_daoContext;
};

} // namespace storage_impl
