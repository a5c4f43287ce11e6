#pragma once

#include "AttachmentDownloadTaskDao.h"

class DaoContext;

namespace storage_impl {

class AttachmentDownloadTaskDaoImpl : public AttachmentDownloadTaskDao
{
public:
    explicit AttachmentDownloadTaskDaoImpl(DaoContext *daoContext);

private:
    DaoContext *m_daoContext;
};

} // namespace storage_impl
