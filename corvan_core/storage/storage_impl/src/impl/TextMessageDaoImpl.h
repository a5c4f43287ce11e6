#pragma once

#include "TextMessageDao.h"

class DaoContext;

namespace storage_impl {

class TextMessageDaoImpl : public TextMessageDao
{
public:
    explicit TextMessageDaoImpl(DaoContext *daoContext);

private:
    DaoContext *m_daoContext;
};

} // namespace storage_impl
