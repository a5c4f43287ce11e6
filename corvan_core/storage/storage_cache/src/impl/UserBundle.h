#pragma once

#include "UserSet.h"

#include <QHash>
#include <QString>

namespace storage_cache_impl {

// Every user in id order, and the user id of every user name. The name
// index holds exactly one entry per user of the set.
class UserBundle
{
public:
    const UserSet &users() const { return m_users; }
    // The user of that name (exact, case-sensitive), or the null User.
    User userByUserName(const QString &userName) const;

    // A rename leaves no entry for the old name.
    void insertOrUpdate(const User &user);
    void remove(qint64 userId);

private:
    UserSet m_users;
    QHash<QString, qint64> m_userIdByUserName;
};

} // namespace storage_cache_impl
