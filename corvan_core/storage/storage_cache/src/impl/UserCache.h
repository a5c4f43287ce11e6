#pragma once

#include "UserDao.h"

#include <memory>

namespace storage_cache_impl {

class UserBundle;

// The whole USER table in memory, with an index by user name and one by the
// case-folded name; loaded by the first operation that needs it, and
// answering every read.
class UserCache : public UserDao
{
public:
    explicit UserCache(UserDao *dao);
    ~UserCache() override;

    qint64 nextUserId() override;
    void insertOrReplaceUser(const User &user) override;
    void deleteUserByUserId(qint64 userId) override;
    User selectUserByUserId(qint64 userId) override;
    User selectUserByUserName(const QString &userName) override;
    UserSet selectUsersByUserNameIgnoringCase(const QString &userName) override;
    UserSet selectAllUsers() override;
    UserSet selectUsersByIsAdmin(bool isAdmin) override;

    void clear();
    QString toString() const;

private:
    UserBundle &bundle();

    UserDao *m_dao;
    std::unique_ptr<UserBundle> m_bundle;
};

} // namespace storage_cache_impl
