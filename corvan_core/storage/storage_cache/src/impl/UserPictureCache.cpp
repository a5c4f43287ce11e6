/*
 * Passes each picture operation straight to the wrapped DAO and holds no result, so a read shows
 * what the table has at that moment, including writes made around this class.
 */
#include "UserPictureCache.h"

#include "StringUtil.h"

namespace storage_cache_impl {

// The DAO is borrowed: it is not deleted here and has to outlive this object.
UserPictureCache::UserPictureCache(UserPictureDao *dao)
    : m_dao(dao)
{
}

void UserPictureCache::insertOrReplaceUserPicture(const UserPicture &userPicture)
{
    m_dao->insertOrReplaceUserPicture(userPicture);
}

void UserPictureCache::deleteUserPictureByUserId(qint64 userId)
{
    m_dao->deleteUserPictureByUserId(userId);
}

UserPicture UserPictureCache::selectUserPictureByUserId(qint64 userId)
{
    return m_dao->selectUserPictureByUserId(userId);
}

QByteArray UserPictureCache::selectLastModifiedByUserIds(const FlatSet<qint64> &userIds)
{
    return m_dao->selectLastModifiedByUserIds(userIds);
}

qint64 UserPictureCache::selectLastModifiedByUserId(qint64 userId)
{
    return m_dao->selectLastModifiedByUserId(userId);
}

qint64 UserPictureCache::selectCreatedUtcMillisByUserId(qint64 userId)
{
    return m_dao->selectCreatedUtcMillisByUserId(userId);
}

qint64 UserPictureCache::countUserPictures()
{
    return m_dao->countUserPictures();
}

QString UserPictureCache::toString() const
{
    // The count in brackets is a constant, since there are no held entries to count.
    return StringUtil::shortClassNameFromFullMethodName(
               QStringLiteral("storage_cache_impl::UserPictureCache::toString"))
           + QLatin1String("[0]");
}

} // namespace storage_cache_impl
