#include "UserBundle.h"

namespace storage_cache_impl {

User UserBundle::userByUserName(const QString &userName) const
{
    return m_users.user(m_userIdByUserName.value(userName, -1));
}

void UserBundle::insertOrUpdate(const User &user)
{
    const User previous = m_users.user(user.userId());
    if (!previous.isNull())
        m_userIdByUserName.remove(previous.userName());
    m_users.insertOrUpdate(user);
    m_userIdByUserName.insert(user.userName(), user.userId());
}

void UserBundle::remove(qint64 userId)
{
    const User previous = m_users.user(userId);
    if (previous.isNull())
        return;
    m_users.remove(userId);
    m_userIdByUserName.remove(previous.userName());
}

} // namespace storage_cache_impl
