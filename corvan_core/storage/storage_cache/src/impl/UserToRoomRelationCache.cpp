#include "UserToRoomRelationCache.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"
#include "UserToRoomRelationBundle.h"

#include <algorithm>
#include <iterator>
#include <utility>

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
    membershipChanged(relation.userId(), relation.roomId());
}

void UserToRoomRelationCache::deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    m_dao->deleteUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    bundle().remove(userId, roomId);
    membershipChanged(userId, roomId);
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
    return bundle().relation(userId, roomId);
}

FlatSet<qint64> UserToRoomRelationCache::selectUserIdsSharingRoomsWithUserId(qint64 userId)
{
    const FlatSet<qint64> roomIds = bundle().relationsByUserId(userId).roomIds();
    if (roomIds.list().size() == 1)
        return userIdsOfRoom(roomIds.list().constFirst());
    QList<qint64> merged;
    for (const qint64 roomId : roomIds.list()) {
        const QList<qint64> &members = userIdsOfRoom(roomId).list();
        QList<qint64> united;
        united.reserve(merged.size() + members.size());
        std::set_union(merged.cbegin(), merged.cend(), members.cbegin(), members.cend(), std::back_inserter(united));
        merged.swap(united);
    }
    // Ascending already: each insert appends.
    FlatSet<qint64> userIds;
    for (const qint64 id : std::as_const(merged))
        userIds.insert(id);
    return userIds;
}

void UserToRoomRelationCache::clear()
{
    m_bundlePtr.reset();
    m_userIdsByRoomId.clear();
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

const FlatSet<qint64> &UserToRoomRelationCache::userIdsOfRoom(qint64 roomId)
{
    auto it = m_userIdsByRoomId.find(roomId);
    if (it == m_userIdsByRoomId.end())
        it = m_userIdsByRoomId.insert(roomId, bundle().relationsByRoomId(roomId).userIds());
    return *it;
}

void UserToRoomRelationCache::membershipChanged(qint64 userId, qint64 roomId)
{
    m_userIdsByRoomId.remove(roomId);
    if (m_membershipChanged)
        m_membershipChanged(userId);
}

} // namespace storage_cache_impl
