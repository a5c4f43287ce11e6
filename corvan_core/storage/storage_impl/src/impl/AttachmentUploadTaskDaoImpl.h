#pragma once

#include "AttachmentUploadTaskDao.h"

class DaoContext;

namespace storage_impl {

class AttachmentUploadTaskDaoImpl : public AttachmentUploadTaskDao
{
public:
    explicit AttachmentUploadTaskDaoImpl(DaoContext *daoContext);

private:
    DaoContext *m_daoContext;
};

} // namespace storage_impl
