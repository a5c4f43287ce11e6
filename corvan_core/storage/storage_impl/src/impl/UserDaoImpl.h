/*
 * Declares the SQLite implementation of UserDao, which runs its statements through a shared
 * DaoContext and builds users from table rows with two static helpers.
 */
#pragma once

#include "UserDao.h"

class DaoContext;
class SQLiteStatementWrapper;

namespace storage_impl {

class UserDaoImpl : public UserDao
{
public:
    explicit UserDaoImpl(DaoContext *daoContext);

    qint64 nextUserId() override;
    void insertOrReplaceUser(const User &user) override;
    void deleteUserByUserId(qint64 userId) override;
    User selectUserByUserId(qint64 userId) override;
    User selectUserByUserName(const QString &userName) override;
    UserSet selectUsersByUserNameIgnoringCase(const QString &userName) override;
    UserSet selectAllUsers() override;
    UserSet selectUsersByIsAdmin(bool isAdmin) override;

private:
    static User fromRow(SQLiteStatementWrapper *cursor);
    static UserSet allRows(SQLiteStatementWrapper *cursor);

    // Not owned, and used by the methods long after construction, so it must outlive this object.
    DaoContext *m_daoContext;
};

} // namespace storage_impl
