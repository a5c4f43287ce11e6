/*
 * Answers every user read from one bundle, which bundle() builds from a full select on the wrapped
 * DAO when an operation first needs it. Writes go to the DAO first and to the bundle second. New
 * ids are asked of the DAO on each call.
 */
#include "UserCache.h"

#include "StringUtil.h"
#include "UserBundle.h"

namespace storage_cache_impl {

UserCache::UserCache(UserDao *dao)
    : m_dao(dao)
{
}

// Defined here, where UserBundle is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
UserCache::~UserCache() = default;

qint64 UserCache::nextUserId()
{
    return m_dao->nextUserId();
}

void UserCache::insertOrReplaceUser(const User &user)
{
    m_dao->insertOrReplaceUser(user);
    // With nothing loaded yet, bundle() selects the row just written, and this merely puts it in
    // again.
    bundle().insertOrUpdate(user);
}

void UserCache::deleteUserByUserId(qint64 userId)
{
    m_dao->deleteUserByUserId(userId);
    bundle().remove(userId);
}

User UserCache::selectUserByUserId(qint64 userId)
{
    return bundle().users().user(userId);
}

User UserCache::selectUserByUserName(const QString &userName)
{
    return bundle().userByUserName(userName);
}

UserSet UserCache::selectUsersByUserNameIgnoringCase(const QString &userName)
{
    return bundle().usersByUserNameIgnoringCase(userName);
}

UserSet UserCache::selectAllUsers()
{
    return bundle().users();
}

UserSet UserCache::selectUsersByIsAdmin(bool isAdmin)
{
    return bundle().users().usersWithAdminFlag(isAdmin);
}

void UserCache::clear()
{
    m_bundle.reset();
}

QString UserCache::toString() const
{
    // An unloaded cache shows 0, as an empty table would; asking does not load it.
    return StringUtil::shortClassNameFromFullMethodName(QStringLiteral("storage_cache_impl::UserCache::toString"))
           + QLatin1Char('[') + QString::number(m_bundle ? m_bundle->users().size() : 0) + QLatin1Char(']');
}

UserBundle &UserCache::bundle()
{
    if (!m_bundle) {
        // Kept only once complete: a select that throws leaves the cache unloaded.
        const UserSet users = m_dao->selectAllUsers();
        auto bundle = std::make_unique<UserBundle>();
        for (const User &user : users.users())
            bundle->insertOrUpdate(user);
        m_bundle = std::move(bundle);
    }
    return *m_bundle;
}

} // namespace storage_cache_impl
