#pragma once

#include "UserToRoomRelationDao.h"

#include <QHash>

#include <functional>
#include <memory>

class UserToRoomRelationBundle;

namespace storage_cache_impl {

// The whole USER_TO_ROOM_RELATION table in memory, indexed by user and by
// room, answering every read; plus each room's member ids, from which who
// shares a room with a user is merged on each call. Remembered per user, a
// room of N members would hold N lists of N ids.
class UserToRoomRelationCache : public UserToRoomRelationDao
{
public:
    // Told the user and the room after a relation was made or deleted, so
    // summaries that depend on a user's rooms can follow. A relation
    // written again over a kept one changes no membership.
    using MembershipChangedHandler = std::function<void(qint64 userId, qint64 roomId)>;

    explicit UserToRoomRelationCache(UserToRoomRelationDao *dao);
    ~UserToRoomRelationCache() override;

    void setMembershipChangedHandler(MembershipChangedHandler handler) { m_membershipChanged = std::move(handler); }

    void insertOrReplaceUserToRoomRelation(const UserToRoomRelation &relation) override;
    void deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByUserId(qint64 userId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByRoomId(qint64 roomId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByRoomIds(const FlatSet<qint64> &roomIds) override;
    UserToRoomRelationSet selectAllUserToRoomRelations() override;
    UserToRoomRelation selectUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    FlatSet<qint64> selectUserIdsSharingRoomsWithUserId(qint64 userId) override;
    FlatSet<qint64> selectUserIdsSharingRoomsWithUserIds(const FlatSet<qint64> &userIds) override;

    void clear();
    QString toString() const;

private:
    UserToRoomRelationBundle &bundle();
    const FlatSet<qint64> &userIdsOfRoom(qint64 roomId);
    // The members of the rooms, merged.
    FlatSet<qint64> userIdsOfRooms(const FlatSet<qint64> &roomIds);
    void membershipChanged(qint64 userId, qint64 roomId);

    UserToRoomRelationDao *m_dao;
    std::unique_ptr<UserToRoomRelationBundle> m_bundlePtr;
    QHash<qint64, FlatSet<qint64>> m_userIdsByRoomId;
    MembershipChangedHandler m_membershipChanged;
};

} // namespace storage_cache_impl
