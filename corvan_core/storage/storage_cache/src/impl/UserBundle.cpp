/*
 * Keeps a set of users and two name indexes in step. Both writes read the stored user before
 * changing the set, because its old name is the key under which the index entries have to be found
 * and dropped.
 */
#include "UserBundle.h"

#include <algorithm>

namespace storage_cache_impl {

namespace {

void userBundleRemoveFolded(QHash<QString, QList<qint64>> &index, const QString &userName, qint64 userId)
{
    const auto found = index.find(userName.toCaseFolded());
    if (found == index.end())
        return;
    found->removeOne(userId);
    // An emptied list goes with its key, so names no longer in use do not pile up.
    if (found->isEmpty())
        index.erase(found);
}

} // namespace

User UserBundle::userByUserName(const QString &userName) const
{
    // An unknown name is looked up as id -1, which no user may therefore carry.
    return m_users.user(m_userIdByUserName.value(userName, -1));
}

UserSet UserBundle::usersByUserNameIgnoringCase(const QString &userName) const
{
    const auto found = m_userIdsByFoldedUserName.constFind(userName.toCaseFolded());
    if (found == m_userIdsByFoldedUserName.cend())
        return UserSet();
    return m_users.usersByIds(*found);
}

void UserBundle::insertOrUpdate(const User &user)
{
    const User previous = m_users.user(user.userId());
    if (!previous.isNull()) {
        m_userIdByUserName.remove(previous.userName());
        userBundleRemoveFolded(m_userIdsByFoldedUserName, previous.userName(), previous.userId());
    }
    m_users.insertOrUpdate(user);
    m_userIdByUserName.insert(user.userName(), user.userId());
    QList<qint64> &ids = m_userIdsByFoldedUserName[user.userName().toCaseFolded()];
    // An updated user has already left its old list, so its id stands here once. lower_bound keeps
    // the list ascending: 5 put into {2, 7} lands at index 1.
    ids.insert(std::lower_bound(ids.begin(), ids.end(), user.userId()) - ids.begin(), user.userId());
}

void UserBundle::remove(qint64 userId)
{
    const User previous = m_users.user(userId);
    if (previous.isNull())
        return;
    m_users.remove(userId);
    m_userIdByUserName.remove(previous.userName());
    userBundleRemoveFolded(m_userIdsByFoldedUserName, previous.userName(), userId);
}

} // namespace storage_cache_impl
