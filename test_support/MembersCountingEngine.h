/*
 * Measures how much membership data is read through an engine that otherwise runs on the real
 * implementation. The engine subclass hands out a counter in place of its base class's members
 * engine; the counter forwards each call to that one and adds to its totals on the four reads that
 * list members or room mates or copy all relations. A test reads the totals through the outer
 * engine. They only grow, so the cost of one step is the difference between a reading before it
 * and one after.
 */
#pragma once

#include "EngineImpl.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "UserToRoomRelationEngine.h"

// The members engine of a server's engine, counting the copies of every
// room's members taken from it, the look-ups of users' room mates and the
// ids they gave, and the ids of one room's members it gave.
class MembersCopyCounter : public UserToRoomRelationEngine
{
public:
    // The overrides work through m_members alone, so the base part is built with nullptr. The
    // wrapped engine is not owned and must outlive this object.
    explicit MembersCopyCounter(UserToRoomRelationEngine *members)
        : UserToRoomRelationEngine(nullptr)
        , m_members(members)
    {
    }

    int copies() const { return m_copies; }
    int roomMatesLookups() const { return m_roomMatesLookups; }
    qsizetype roomMateIds() const { return m_roomMateIds; }
    qsizetype roomMemberIds() const { return m_roomMemberIds; }

    void createUserToRoomRelation(const UserToRoomRelation &relation) override
    {
        m_members->createUserToRoomRelation(relation);
    }
    void updateUserToRoomRelation(const UserToRoomRelation &relation) override
    {
        m_members->updateUserToRoomRelation(relation);
    }
    void deleteUserToRoomRelationsByUserId(qint64 userId) override
    {
        m_members->deleteUserToRoomRelationsByUserId(userId);
    }
    void deleteUserToRoomRelationsByRoomId(qint64 roomId) override
    {
        m_members->deleteUserToRoomRelationsByRoomId(roomId);
    }
    void deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override
    {
        m_members->deleteUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    }
    FlatSet<qint64> roomIdsByUserId(qint64 userId) override { return m_members->roomIdsByUserId(userId); }
    FlatSet<qint64> userIdsByRoomId(qint64 roomId) override
    {
        const FlatSet<qint64> memberIds = m_members->userIdsByRoomId(roomId);
        // Adds ids, not calls: asking twice for a room of 5 members adds 10.
        m_roomMemberIds += memberIds.list().size();
        return memberIds;
    }
    FlatSet<qint64> userIdsSharingRoomsWithUserId(qint64 userId) override
    {
        return counted(m_members->userIdsSharingRoomsWithUserId(userId));
    }
    FlatSet<qint64> userIdsSharingRoomsWithUserIds(const FlatSet<qint64> &userIds) override
    {
        // One call counts as one look-up however many users it asks for, so a caller that loops
        // over the single-user variant shows a higher count.
        return counted(m_members->userIdsSharingRoomsWithUserIds(userIds));
    }
    UserToRoomRelation findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override
    {
        return m_members->findUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    }
    UserToRoomRelationSet userToRoomRelationsByRoomIds(const FlatSet<qint64> &roomIds) override
    {
        return m_members->userToRoomRelationsByRoomIds(roomIds);
    }
    UserToRoomRelationSet userToRoomRelationsByUserId(qint64 userId) override
    {
        return m_members->userToRoomRelationsByUserId(userId);
    }
    UserToRoomRelationSet userToRoomRelationsByRoomId(qint64 roomId) override
    {
        return m_members->userToRoomRelationsByRoomId(roomId);
    }
    FlatSet<qint64> moderatorUserIdsByRoomId(qint64 roomId) override
    {
        return m_members->moderatorUserIdsByRoomId(roomId);
    }
    UserToRoomRelationSet allUserToRoomRelations() override
    {
        // Counts calls whatever their size. The relation reads limited to a user or to rooms do
        // not count here.
        ++m_copies;
        return m_members->allUserToRoomRelations();
    }

private:
    FlatSet<qint64> counted(const FlatSet<qint64> &roomMates)
    {
        // An empty result still counts as a look-up: results of 3 ids and of none give 2 look-ups
        // and 3 ids.
        ++m_roomMatesLookups;
        m_roomMateIds += roomMates.list().size();
        return roomMates;
    }

    UserToRoomRelationEngine *m_members;
    int m_copies = 0;
    int m_roomMatesLookups = 0;
    qsizetype m_roomMateIds = 0;
    qsizetype m_roomMemberIds = 0;
};

// The real engine on the test database, its members engine counting.
class MembersCountingEngine : public engine_impl::EngineImpl
{
public:
    // The qualified EngineImpl:: call fetches the real members engine. Unqualified, it would reach
    // the override below and give the counter its own address, so that every forwarded call would
    // recurse without end.
    explicit MembersCountingEngine(const QString &databaseFilePathName)
        : EngineImpl(storage_cache_impl::StorageCacheImpl::create(new StorageImpl(databaseFilePathName), nullptr),
                     nullptr)
        , m_counter(EngineImpl::userToRoomRelationEngine())
    {
    }

    UserToRoomRelationEngine *userToRoomRelationEngine() const override { return &m_counter; }
    int membersCopies() const { return m_counter.copies(); }
    int roomMatesLookups() const { return m_counter.roomMatesLookups(); }
    qsizetype roomMateIds() const { return m_counter.roomMateIds(); }
    qsizetype roomMemberIds() const { return m_counter.roomMemberIds(); }

private:
    // Mutable because the const accessor must hand out a non-const pointer to it.
    mutable MembersCopyCounter m_counter;
};
