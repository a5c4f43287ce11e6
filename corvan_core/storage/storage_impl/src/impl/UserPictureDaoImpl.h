#pragma once

#include "UserPictureDao.h"

class DaoContext;

namespace storage_impl {

class UserPictureDaoImpl : public UserPictureDao
{
public:
    explicit UserPictureDaoImpl(DaoContext *daoContext);

private:
    DaoContext *m_daoContext;
};

} // namespace storage_impl
