#include "UserToRoomRelationCache.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"
#include "UserToRoomRelationBundle.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace storage_cache_impl {

namespace {

// A room this many times smaller than the ids merged so far has its members
// looked up (a bisection each) rather than merged (a step per id so far).
constexpr qsizetype RoomMatesLookUpRatio = 16;

FlatSet<qint64> roomMatesUnion(const FlatSet<qint64> &merged, const QList<qint64> &sortedIds)
{
    QList<qint64> united;
    united.reserve(merged.list().size() + sortedIds.size());
    std::set_union(merged.list().cbegin(), merged.list().cend(), sortedIds.cbegin(), sortedIds.cend(),
                   std::back_inserter(united));
    // Ascending already: each insert appends.
    FlatSet<qint64> ids;
    for (const qint64 id : std::as_const(united))
        ids.insert(id);
    return ids;
}

} // namespace

UserToRoomRelationCache::UserToRoomRelationCache(UserToRoomRelationDao *dao)
    : m_dao(dao)
{
}

UserToRoomRelationCache::~UserToRoomRelationCache() = default;

void UserToRoomRelationCache::insertOrReplaceUserToRoomRelation(const UserToRoomRelation &relation)
{
    // Asked of a loaded copy only: an unloaded one loads after the write.
    const bool isMember = m_bundlePtr && !m_bundlePtr->relation(relation.userId(), relation.roomId()).isNull();
    m_dao->insertOrReplaceUserToRoomRelation(relation);
    bundle().insert(relation);
    // A flag set on a membership leaves the user's rooms as they were: his
    // unread summary, read anew from all the messages of all his rooms,
    // stays.
    if (!isMember)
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
    return userIdsOfRooms(bundle().relationsByUserId(userId).roomIds());
}

FlatSet<qint64> UserToRoomRelationCache::selectUserIdsSharingRoomsWithUserIds(const FlatSet<qint64> &userIds)
{
    // Users of one large room, asked one by one, would each merge all of
    // its members again.
    QList<qint64> roomIds;
    for (const qint64 userId : userIds.list())
        roomIds.append(bundle().relationsByUserId(userId).roomIds().list());
    return userIdsOfRooms(FlatSet<qint64>(roomIds));
}

FlatSet<qint64> UserToRoomRelationCache::userIdsOfRooms(const FlatSet<qint64> &roomIds)
{
    // Copies of the kept sets, which share their ids.
    QList<FlatSet<qint64>> rooms;
    rooms.reserve(roomIds.list().size());
    for (const qint64 roomId : roomIds.list())
        rooms.append(userIdsOfRoom(roomId));
    if (rooms.isEmpty())
        return FlatSet<qint64>();
    // The largest room first; a room much smaller than what is merged so far
    // only has its members looked up there, and those missing are merged in
    // together later. Merging each room into all the ids so far would cost
    // a user of 100,000 rooms beside one of 1,000 members 10^8 steps.
    std::stable_sort(rooms.begin(), rooms.end(), [](const FlatSet<qint64> &a, const FlatSet<qint64> &b) {
        return a.list().size() > b.list().size();
    });
    FlatSet<qint64> merged = rooms.constFirst();
    QList<qint64> missing;
    const auto mergeMissing = [&merged, &missing] {
        if (missing.isEmpty())
            return;
        std::sort(missing.begin(), missing.end());
        missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
        merged = roomMatesUnion(merged, missing);
        missing.clear();
    };
    for (qsizetype i = 1; i < rooms.size(); ++i) {
        const QList<qint64> &members = rooms.at(i).list();
        if (members.size() * RoomMatesLookUpRatio >= merged.list().size()) {
            merged = roomMatesUnion(merged, members);
            continue;
        }
        for (const qint64 memberId : members) {
            if (!merged.contains(memberId))
                missing.append(memberId);
        }
        if (missing.size() > merged.list().size())
            mergeMissing();
    }
    mergeMissing();
    return merged;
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
        m_membershipChanged(userId, roomId);
}

} // namespace storage_cache_impl
