/*
 * Declares the SQLite storage of server properties, which can be written and looked up by type but
 * not deleted through this class.
 */
#pragma once

#include "ServerPropertyDao.h"

class DaoContext;

namespace storage_impl {

class ServerPropertyDaoImpl : public ServerPropertyDao
{
public:
    explicit ServerPropertyDaoImpl(DaoContext *daoContext);

    void insertOrReplaceServerProperty(const ServerProperty &serverProperty) override;
    ServerProperty selectServerPropertyByType(const ServerPropertyType &type) override;

private:
    DaoContext *m_daoContext;
};

} // namespace storage_impl
