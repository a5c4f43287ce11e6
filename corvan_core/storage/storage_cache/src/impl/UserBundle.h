#pragma once

#include "UserSet.h"

#include <QHash>
#include <QString>

namespace storage_cache_impl {

// Every user in id order, the user id of every user name, and the user ids
// of every case-folded name (in id order). Each name index holds exactly one
// entry per user of the set.
class UserBundle
{
public:
    const UserSet &users() const { return m_users; }
    // The user of that name (exact, case-sensitive), or the null User.
    User userByUserName(const QString &userName) const;
    // The users whose case-folded names equal that of userName, in id order.
    UserSet usersByUserNameIgnoringCase(const QString &userName) const;

    // A rename leaves no entry for the old name.
    void insertOrUpdate(const User &user);
    void remove(qint64 userId);

private:
    UserSet m_users;
    QHash<QString, qint64> m_userIdByUserName;
    // Names that differ in case alone are rare: a list of one, mostly.
    QHash<QString, QList<qint64>> m_userIdsByFoldedUserName;
};

} // namespace storage_cache_impl
