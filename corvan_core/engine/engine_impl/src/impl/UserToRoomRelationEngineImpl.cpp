/*
 * Keeps the table of who is in which room and announces its changes by events. The methods that
 * write or delete a single relation first look at the stored row, and log and return when it is
 * not as they need it. An event goes out after its row is written or deleted, so a listener that
 * reads the table finds the change done. Deletions collect the users to notify beforehand, since
 * the rows that lead to them are about to go. The reads ask the table anew at each call.
 */
#include "UserToRoomRelationEngineImpl.h"

#include "Engine.h"
#include "EngineError.h"
#include "RoomDao.h"
#include "Storage.h"
#include "UserToRoomRelationCreatedEngineEvent.h"
#include "UserToRoomRelationDao.h"
#include "UserToRoomRelationDeletedEngineEvent.h"
#include "UserToRoomRelationUpdatedEngineEvent.h"

#include <QDebug>

namespace engine_impl {

UserToRoomRelationEngineImpl::UserToRoomRelationEngineImpl(Storage *storage, Engine *engine)
    : UserToRoomRelationEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

void UserToRoomRelationEngineImpl::createUserToRoomRelation(const UserToRoomRelation &userToRoomRelation)
{
    UserToRoomRelationDao *dao = m_storage->userToRoomRelationDao();
    const qint64 userId = userToRoomRelation.userId();
    const qint64 roomId = userToRoomRelation.roomId();
    // The write below replaces an existing row without complaint, which would overwrite its
    // properties and announce a creation, so a taken pair is refused here.
    if (!dao->selectUserToRoomRelationByUserIdAndRoomId(userId, roomId).isNull()) {
        qCritical() << "UserToRoomRelation already exists";
        return;
    }
    // A private room comes with its two members. A third would read their
    // talk, be taken for the private room of either of them with him, and
    // take the room and all of it along at his deletion.
    const Room room = m_storage->roomDao()->selectRoomByRoomId(roomId);
    // Refuses as soon as the private room itself is stored; an id that finds no room is not
    // refused here.
    if (!room.isNull() && room.roomType() == RoomType::Private) {
        qCritical().nospace() << "A private room takes no new member: userId=" << userId << ", roomId=" << roomId;
        return;
    }
    dao->insertOrReplaceUserToRoomRelation(userToRoomRelation);
    emit engineEvent(UserToRoomRelationCreatedEngineEvent(userId, roomId));
}

void UserToRoomRelationEngineImpl::updateUserToRoomRelation(const UserToRoomRelation &userToRoomRelation)
{
    UserToRoomRelationDao *dao = m_storage->userToRoomRelationDao();
    const qint64 userId = userToRoomRelation.userId();
    const qint64 roomId = userToRoomRelation.roomId();
    // The same write would insert a missing row, so without this check an update could make
    // somebody a member, past the private room test of the creation.
    if (dao->selectUserToRoomRelationByUserIdAndRoomId(userId, roomId).isNull()) {
        qCritical().noquote() << EngineError::userToRoomRelationNotFound(userId, roomId);
        return;
    }
    // No test of the room type is needed: the pair is already stored, so the room gets no new
    // member.
    dao->insertOrReplaceUserToRoomRelation(userToRoomRelation);
    emit engineEvent(UserToRoomRelationUpdatedEngineEvent(userId, roomId));
}

void UserToRoomRelationEngineImpl::deleteUserToRoomRelationsByUserId(qint64 userId)
{
    // Everybody who shared a room with the user hears of each room he leaves.
    const FlatSet<qint64> usersToNotify = userIdsSharingRoomsWithUserId(userId);
    UserToRoomRelationDao *dao = m_storage->userToRoomRelationDao();
    // The rooms are read up front because the loop deletes the very rows that name them; a user
    // without rooms causes no event.
    const UserToRoomRelationSet relations = dao->selectUserToRoomRelationsByUserId(userId);
    for (const UserToRoomRelation &relation : relations.relations()) {
        dao->deleteUserToRoomRelationByUserIdAndRoomId(userId, relation.roomId());
        // With user 2 in room 10 and user 3 in room 11, both events name 2 and 3, so 2 also hears
        // that room 11 was left.
        emit engineEvent(UserToRoomRelationDeletedEngineEvent(userId, relation.roomId(), usersToNotify));
    }
}

void UserToRoomRelationEngineImpl::deleteUserToRoomRelationsByRoomId(qint64 roomId)
{
    UserToRoomRelationDao *dao = m_storage->userToRoomRelationDao();
    const UserToRoomRelationSet relations = dao->selectUserToRoomRelationsByRoomId(roomId);
    // The members before the first deletion, the same set in every event.
    const FlatSet<qint64> usersToNotify = relations.userIds();
    // With members 1, 2 and 3 there are three events, and each names all three, also those whose
    // rows are already gone by then.
    for (const UserToRoomRelation &relation : relations.relations()) {
        dao->deleteUserToRoomRelationByUserIdAndRoomId(relation.userId(), roomId);
        emit engineEvent(UserToRoomRelationDeletedEngineEvent(relation.userId(), roomId, usersToNotify));
    }
}

void UserToRoomRelationEngineImpl::deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    UserToRoomRelationDao *dao = m_storage->userToRoomRelationDao();
    // Without a stored relation there is nothing to leave, and no event may claim that somebody
    // did.
    if (dao->selectUserToRoomRelationByUserIdAndRoomId(userId, roomId).isNull()) {
        qCritical().noquote() << EngineError::userToRoomRelationNotFound(userId, roomId);
        return;
    }
    // Taken before the deletion: the room being left is still among his rooms.
    const FlatSet<qint64> usersToNotify = m_engine->userToRoomRelationEngine()->userIdsSharingRoomsWithUserId(userId);
    // Only after the set above is taken: if this was the only room shared with somebody, he could
    // not be found any more and would not be told.
    dao->deleteUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    emit engineEvent(UserToRoomRelationDeletedEngineEvent(userId, roomId, usersToNotify));
}

FlatSet<qint64> UserToRoomRelationEngineImpl::roomIdsByUserId(qint64 userId)
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByUserId(userId).roomIds();
}

// The members of the room as stored now, the same set the deletion of a room's relations notifies.
FlatSet<qint64> UserToRoomRelationEngineImpl::userIdsByRoomId(qint64 roomId)
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId).userIds();
}

FlatSet<qint64> UserToRoomRelationEngineImpl::userIdsSharingRoomsWithUserId(qint64 userId)
{
    return m_storage->userToRoomRelationDao()->selectUserIdsSharingRoomsWithUserId(userId);
}

FlatSet<qint64> UserToRoomRelationEngineImpl::userIdsSharingRoomsWithUserIds(const FlatSet<qint64> &userIds)
{
    return m_storage->userToRoomRelationDao()->selectUserIdsSharingRoomsWithUserIds(userIds);
}

// Gives a null relation when the user is not in the room, which is what the writes above test for.
UserToRoomRelation UserToRoomRelationEngineImpl::findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationByUserIdAndRoomId(userId, roomId);
}

UserToRoomRelationSet UserToRoomRelationEngineImpl::userToRoomRelationsByRoomIds(const FlatSet<qint64> &roomIds)
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomIds(roomIds);
}

UserToRoomRelationSet UserToRoomRelationEngineImpl::userToRoomRelationsByUserId(qint64 userId)
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByUserId(userId);
}

UserToRoomRelationSet UserToRoomRelationEngineImpl::userToRoomRelationsByRoomId(qint64 roomId)
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId);
}

// Loads all relations of the room and filters them here by the flag in their properties: members
// 1, 2 and 3 with only 2 a moderator give {2}. A room without moderators gives an empty set.
FlatSet<qint64> UserToRoomRelationEngineImpl::moderatorUserIdsByRoomId(qint64 roomId)
{
    const UserToRoomRelationSet relations = m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId);
    FlatSet<qint64> moderators;
    for (const UserToRoomRelation &relation : relations.relations()) {
        if (relation.properties().isModerator())
            moderators.insert(relation.userId());
    }
    return moderators;
}

UserToRoomRelationSet UserToRoomRelationEngineImpl::allUserToRoomRelations()
{
    return m_storage->userToRoomRelationDao()->selectAllUserToRoomRelations();
}

} // namespace engine_impl
