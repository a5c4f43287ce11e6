#pragma once

#include "UserSessionSnapshotDao.h"

class DaoContext;
class SQLiteStatementWrapper;

namespace storage_impl {

// Session ids are stored as their lower-case hex digits, bound as a BLOB;
// every comparison binds them the same way.
class UserSessionSnapshotDaoImpl : public UserSessionSnapshotDao
{
public:
    explicit UserSessionSnapshotDaoImpl(DaoContext *daoContext);

    QList<UserSessionSnapshot> selectAllUserSessionSnapshots() override;
    void insertUserSessionSnapshot(const UserSessionSnapshot &snapshot) override;
    void deleteUserSessionSnapshotByUserSessionId(const QByteArray &userSessionId) override;
    void deleteAllUserSessionSnapshots() override;

private:
    static UserSessionSnapshot fromRow(SQLiteStatementWrapper *cursor);

    DaoContext *m_daoContext;
};

} // namespace storage_impl
