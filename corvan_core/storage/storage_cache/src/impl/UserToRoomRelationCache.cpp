#include "UserToRoomRelationCache.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"
#include "UserToRoomRelationBundle.h"

namespace storage_cache_impl {

UserToRoomRelationCache::UserToRoomRelationCache(UserToRoomRelationDao *dao)
    : m_dao(dao)
{
}

UserToRoomRelationCache::~UserToRoomRelationCache() = default;

void UserToRoomRelationCache::insertOrReplaceUserToRoomRelation(const UserToRoomRelation &relation)
{
    m_dao->insertOrReplaceUserToRoomRelation(relation);
    bundle().insert(relation);
    membershipChanged(relation.userId());
}

void UserToRoomRelationCache::deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    m_dao->deleteUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    bundle().remove(userId, roomId);
    membershipChanged(userId);
}

UserToRoomRelationSet UserToRoomRelationCache::selectUserToRoomRelationsByUserId(qint64 userId)
{
    return bundle().relationsByUserId(userId);
}

UserToRoomRelationSet UserToRoomRelationCache::selectUserToRoomRelationsByRoomId(qint64 roomId)
{
    return bundle().relationsByRoomId(roomId);
}

UserToRoomRelationSet UserToRoomRelationCache::selectUserToRoomRelationsByRoomIds(const FlatSet<qint64> &roomIds)
{
    return bundle().relationsByRoomIds(roomIds.list());
}

UserToRoomRelationSet UserToRoomRelationCache::selectAllUserToRoomRelations()
{
    return bundle().all();
}

UserToRoomRelation UserToRoomRelationCache::selectUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    return bundle().all().relation(userId, roomId);
}

FlatSet<qint64> UserToRoomRelationCache::selectUserIdsSharingRoomsWithUserId(qint64 userId)
{
    const auto remembered = m_userIdsSharingRoomsByUserId.constFind(userId);
    if (remembered != m_userIdsSharingRoomsByUserId.cend())
        return *remembered;
    const UserToRoomRelationBundle &relations = bundle();
    const FlatSet<qint64> roomIds = relations.relationsByUserId(userId).roomIds();
    const FlatSet<qint64> userIds = relations.relationsByRoomIds(roomIds.list()).userIds();
    m_userIdsSharingRoomsByUserId.insert(userId, userIds);
    return userIds;
}

void UserToRoomRelationCache::clear()
{
    m_bundlePtr.reset();
    m_userIdsSharingRoomsByUserId.clear();
}

QString UserToRoomRelationCache::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(
        QStringLiteral("storage_cache_impl::UserToRoomRelationCache::toString")));
    if (m_bundlePtr)
        builder.add(QStringLiteral("m_bundlePtr->toString()"), m_bundlePtr->toString());
    return builder.toString();
}

UserToRoomRelationBundle &UserToRoomRelationCache::bundle()
{
    if (!m_bundlePtr)
        m_bundlePtr = std::make_unique<UserToRoomRelationBundle>(m_dao->selectAllUserToRoomRelations());
    return *m_bundlePtr;
}

void UserToRoomRelationCache::membershipChanged(qint64 userId)
{
    // Any relation write can change who shares a room with anybody.
    m_userIdsSharingRoomsByUserId.clear();
    if (m_membershipChanged)
        m_membershipChanged(userId);
}

} // namespace storage_cache_impl
