#pragma once

#include "ServerPropertyDao.h"

#include <QHash>

namespace storage_cache_impl {

// Each property read since the last property write, by type, a type
// without a row included; every write forgets them all.
class ServerPropertyCache : public ServerPropertyDao
{
public:
    explicit ServerPropertyCache(ServerPropertyDao *dao);

    void insertOrReplaceServerProperty(const ServerProperty &serverProperty) override;
    ServerProperty selectServerPropertyByType(const ServerPropertyType &type) override;

    void clear();
    QString toString() const;

private:
    ServerPropertyDao *m_dao;
    QHash<int, ServerProperty> m_hash;
};

} // namespace storage_cache_impl
