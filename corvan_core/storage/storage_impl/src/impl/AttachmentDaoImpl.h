#pragma once

#include "AttachmentDao.h"

class DaoContext;

namespace storage_impl {

class AttachmentDaoImpl : public AttachmentDao
{
public:
    explicit AttachmentDaoImpl(DaoContext *daoContext);

private:
    DaoContext *m_daoContext;
};

} // namespace storage_impl
