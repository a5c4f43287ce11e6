/*
 * Manages rooms together with what hangs on them: memberships, messages, attachments and transfer
 * tasks. Writing calls check their arguments against storage first, then change the tables and
 * emit one room-level event at the end. Deleting a room or clearing its history removes the
 * dependent rows before what they belong to, and gathers the ids for the event while they can
 * still be read. Messages and attachments are removed directly in their tables, with the
 * room-level event standing for them, whereas transfer tasks go through their own engines.
 */
#include "RoomEngineImpl.h"

#include "AttachmentDao.h"
#include "AttachmentDownloadTaskEngine.h"
#include "AttachmentUploadTaskEngine.h"
#include "ChatHistoryClearedEngineEvent.h"
#include "Engine.h"
#include "EngineError.h"
#include "ModificationTime.h"
#include "RoomCreatedEngineEvent.h"
#include "RoomDao.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomUpdatedEngineEvent.h"
#include "Storage.h"
#include "TextMessageDao.h"
#include "TextMessageEngine.h"
#include "UserDao.h"
#include "UserToRoomRelationDao.h"
#include "UserToRoomRelationEngine.h"

#include <QDateTime>
#include <QDebug>

namespace engine_impl {

RoomEngineImpl::RoomEngineImpl(Storage *storage, Engine *engine)
    : RoomEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
{
}

qint64 RoomEngineImpl::nextRoomId()
{
    return m_storage->roomDao()->nextRoomId();
}

// Creates a room with its first members. All checks, including those of every relation, come
// before the first write, so a refused call leaves neither a room nor some of its memberships
// behind.
void RoomEngineImpl::createRoom(const Room &room, const UserToRoomRelationSet &userToRoomRelations)
{
    if (room.isNull()) {
        qCritical().noquote() << "Wrong room argument:" << room.toString();
        return;
    }
    if (userToRoomRelations.isEmpty()) {
        qCritical() << "Wrong userToRoomRelations argument: is empty";
        return;
    }
    RoomDao *roomDao = m_storage->roomDao();
    // Needed because the DAO call below replaces an existing room instead of failing.
    if (!roomDao->selectRoomByRoomId(room.roomId()).isNull()) {
        qCritical() << "Room already exists with roomId=" << room.roomId();
        return;
    }
    UserDao *userDao = m_storage->userDao();
    for (const UserToRoomRelation &relation : userToRoomRelations.relations()) {
        if (userDao->selectUserByUserId(relation.userId()).isNull()) {
            qCritical() << "Wrong UserToRoomRelation: user not found by userId:" << relation.userId();
            return;
        }
        if (relation.roomId() != room.roomId()) {
            qCritical() << "Wrong UserToRoomRelation: userToRoomRelation.roomId() != room.roomId()";
            return;
        }
    }
    // The room goes in before the relations, which refer to it by id.
    roomDao->insertOrReplaceRoom(room);
    // Straight in the table: the room's event stands for its first members.
    UserToRoomRelationDao *relationDao = m_storage->userToRoomRelationDao();
    for (const UserToRoomRelation &relation : userToRoomRelations.relations())
        relationDao->insertOrReplaceUserToRoomRelation(relation);
    emit engineEvent(RoomCreatedEngineEvent(room.roomId()));
}

// Creates a room of type Private with no name and the two users as members, unless they already
// share one. Only the other user is checked here; an unknown userId is caught by createRoom, which
// checks each member before writing.
void RoomEngineImpl::createPrivateRoom(qint64 userId, qint64 otherUserId)
{
    if (m_storage->userDao()->selectUserByUserId(otherUserId).isNull()) {
        qCritical().nospace() << "User not found by user-id=" << otherUserId;
        return;
    }
    if (!findPrivateRoomByUserIds(userId, otherUserId).isNull()) {
        qCritical() << "Private room already exists";
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const Room room(nextRoomId(), RoomType::Private, QString(), RoomProperties(), now, now);
    const UserToRoomRelationSet relations({UserToRoomRelation(userId, room.roomId(), UserToRoomRelationProperties()),
                                           UserToRoomRelation(otherUserId, room.roomId(), UserToRoomRelationProperties())});
    createRoom(room, relations);
}

// Replaces the stored room with the given one, its created time included, but not with its
// modification time as given. With 1000 stored, a given 1000 becomes 1001 and a given 2000 stays.
// The event carries only the id, so listeners have to read the room themselves.
void RoomEngineImpl::updateRoom(const Room &room)
{
    RoomDao *roomDao = m_storage->roomDao();
    const Room existing = roomDao->selectRoomByRoomId(room.roomId());
    if (existing.isNull()) {
        qCritical().noquote() << EngineError::roomNotFoundByRoomId(room.roomId());
        return;
    }
    roomDao->insertOrReplaceRoom(
        Room(room.roomId(), room.roomType(), room.roomName(), room.properties(), room.createdUtcMillis(),
             ModificationTime::after(existing.lastModifiedUtcMillis(), room.lastModifiedUtcMillis())));
    emit engineEvent(RoomUpdatedEngineEvent(room.roomId()));
}

void RoomEngineImpl::deleteRoomByRoomId(qint64 roomId)
{
    RoomDao *roomDao = m_storage->roomDao();
    const Room room = roomDao->selectRoomByRoomId(roomId);
    if (room.isNull()) {
        qCritical().noquote() << EngineError::roomNotFoundByRoomId(roomId);
        return;
    }
    qDebug().noquote() << "Start deleting the room:" << room.toString();
    // Members and attachment ids are collected before anything is deleted: the event needs both,
    // and the rows they come from are gone by the time it is emitted.
    const FlatSet<qint64> usersToNotify =
        m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId).userIds();
    const FlatSet<qint64> deletedAttachmentIds =
        m_storage->attachmentDao()->selectAttachmentIdToLastModifiedMapByRoomId(roomId).entityIds();
    // Works from outside in: tasks, attachments, messages, memberships and finally the room, so no
    // step leaves rows that refer to something already deleted.
    deleteTransferTasks(deletedAttachmentIds);
    m_storage->attachmentDao()->deleteAttachmentsByRoomId(roomId);
    m_storage->textMessageDao()->deleteTextMessagesByRoomId(roomId);
    m_engine->userToRoomRelationEngine()->deleteUserToRoomRelationsByRoomId(roomId);
    roomDao->deleteRoomByRoomId(roomId);
    // The room is read again to confirm the deletion, so the event is not sent for a room that
    // still exists. The dependent rows are already gone at this point.
    if (!roomDao->selectRoomByRoomId(roomId).isNull()) {
        qCritical().noquote() << "Cannot delete room:" << room.toString();
        return;
    }
    qDebug().noquote() << "Room deleted successfully:" << room.toString();
    emit engineEvent(RoomDeletedEngineEvent(roomId, deletedAttachmentIds.list(), usersToNotify));
}

// Deletes the top-level messages in the time range with all their replies and attachments, while
// the room and its memberships stay. A reply goes with its top-level message even if it was itself
// written outside the range. If nothing falls into the range, the call ends without an event.
void RoomEngineImpl::clearChatHistory(qint64 roomId, const TimeRange &timeRange)
{
    const Room room = m_storage->roomDao()->selectRoomByRoomId(roomId);
    if (room.isNull()) {
        qCritical().noquote() << EngineError::roomNotFoundByRoomId(roomId);
        return;
    }
    qDebug().noquote() << "Start clearing chat history in:" << room.toString();
    TextMessageDao *textMessageDao = m_storage->textMessageDao();
    // The time range is turned into a range of message ids, because the chart lists the top-level
    // messages by id.
    const EntityIdRange range = textMessageDao->selectTextMessageIdRangeByRoomIdAndTimeRange(roomId, timeRange);
    const DiscussionChart chart = m_engine->textMessageEngine()->discussionChartByRoomId(roomId);

    // Replies before their top-level message; replies of messages outside
    // the window stay, whenever they were written.
    QList<qint64> textMessageIds;
    const QList<qint64> &topLevelIds = chart.topLevelTextMessageIds().list();
    // The binary search relies on ascending ids. For top-level ids 10, 20, 30 and 40 and a range
    // from 15 to 30 it lands on 20, and the loop takes 20 and 30 and stops at 40.
    for (auto it = std::lower_bound(topLevelIds.cbegin(), topLevelIds.cend(), range.firstEntityId());
         it != topLevelIds.cend() && *it <= range.lastEntityId(); ++it) {
        textMessageIds.append(chart.discussionTextMessageIds(*it).list());
        textMessageIds.append(*it);
    }
    if (textMessageIds.isEmpty())
        return;

    AttachmentDao *attachmentDao = m_storage->attachmentDao();
    // Filled before any delete, since the attachments are found through their messages. The set
    // serves both the task cleanup and the event.
    FlatSet<qint64> deletedAttachmentIds;
    for (qint64 textMessageId : std::as_const(textMessageIds)) {
        const AttachmentSet attachments = attachmentDao->selectAttachmentsByTextMessageId(textMessageId);
        for (const Attachment &attachment : attachments.attachments())
            deletedAttachmentIds.insert(attachment.attachmentId());
    }
    deleteTransferTasks(deletedAttachmentIds);
    for (qint64 textMessageId : std::as_const(textMessageIds)) {
        attachmentDao->deleteAttachmentsByTextMessageId(textMessageId);
        textMessageDao->deleteTextMessageByTextMessageId(textMessageId);
    }
    // The members can be read this late because clearing the history doesn't touch the
    // memberships.
    const FlatSet<qint64> usersToNotify =
        m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId).userIds();
    emit engineEvent(ChatHistoryClearedEngineEvent(roomId, deletedAttachmentIds.list(), usersToNotify));
}

Room RoomEngineImpl::findRoomByRoomId(qint64 roomId)
{
    return m_storage->roomDao()->selectRoomByRoomId(roomId);
}

// Looks for a Private room both users belong to and returns a null Room if there is none.
Room RoomEngineImpl::findPrivateRoomByUserIds(qint64 userId, qint64 otherUserId) const
{
    // A user compared with themselves would match in every room, so the first private room of that
    // user would be returned.
    if (userId == otherUserId)
        return Room();
    UserToRoomRelationDao *relationDao = m_storage->userToRoomRelationDao();
    const UserToRoomRelationSet relations = relationDao->selectUserToRoomRelationsByUserId(userId);
    const UserToRoomRelationSet otherRelations = relationDao->selectUserToRoomRelationsByUserId(otherUserId);
    // Both lists ascend by room id: walk them side by side.
    const QList<UserToRoomRelation> &mine = relations.relations();
    const QList<UserToRoomRelation> &theirs = otherRelations.relations();
    qsizetype i = 0;
    qsizetype j = 0;
    // Advances whichever side has the smaller room id. For rooms 3, 5, 9 and 4, 5, 9 it skips 3,
    // then 4, and meets at 5; if room 5 is not Private, both sides move on and meet at 9. The walk
    // depends on both lists being sorted.
    while (i < mine.size() && j < theirs.size()) {
        const qint64 roomId = mine.at(i).roomId();
        const qint64 otherRoomId = theirs.at(j).roomId();
        if (roomId < otherRoomId) {
            ++i;
            continue;
        }
        if (otherRoomId < roomId) {
            ++j;
            continue;
        }
        const Room room = m_storage->roomDao()->selectRoomByRoomId(roomId);
        if (room.isNull()) {
            qCritical() << "Foreign key violation. Must never happen.";
            return Room();
        }
        if (room.roomType() == RoomType::Private)
            return room;
        ++i;
        ++j;
    }
    return Room();
}

// Reads all rooms and picks the wanted ones in memory, so the cost grows with the number of rooms
// in storage, not with the number of ids.
RoomSet RoomEngineImpl::roomsByRoomIds(const QList<qint64> &roomIds)
{
    return m_storage->roomDao()->selectAllRooms().roomsByIds(roomIds);
}

RoomSet RoomEngineImpl::roomsByUserId(qint64 userId)
{
    const FlatSet<qint64> roomIds = m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByUserId(userId).roomIds();
    // Spares a user without rooms the full read of the room table in roomsByRoomIds.
    if (roomIds.list().isEmpty())
        return RoomSet();
    return roomsByRoomIds(roomIds.list());
}

// Filters the user's rooms by type in memory; roomIdsByUserIdAndRoomType builds on this result.
RoomSet RoomEngineImpl::roomsByUserIdAndRoomType(qint64 userId, const RoomType &roomType)
{
    QList<Room> rooms;
    const RoomSet userRooms = roomsByUserId(userId);
    for (const Room &room : userRooms.rooms()) {
        if (room.roomType() == roomType)
            rooms.append(room);
    }
    return RoomSet(rooms);
}

FlatSet<qint64> RoomEngineImpl::roomIdsByUserIdAndRoomType(qint64 userId, const RoomType &roomType)
{
    return roomsByUserIdAndRoomType(userId, roomType).roomIds();
}

RoomSet RoomEngineImpl::allRooms()
{
    return m_storage->roomDao()->selectAllRooms();
}

bool RoomEngineImpl::isUserRelatedToRoom(qint64 userId, qint64 roomId)
{
    // One membership and one room looked up; a membership of a missing room
    // counts as none.
    return !m_storage->userToRoomRelationDao()->selectUserToRoomRelationByUserIdAndRoomId(userId, roomId).isNull()
           && !m_storage->roomDao()->selectRoomByRoomId(roomId).isNull();
}

// Removes upload and download tasks of the given attachments through their engines and not in the
// tables, so the upload engine, for one, announces each task it deletes. Both callers run it
// before they delete the attachments. Ids without an upload task are passed over.
void RoomEngineImpl::deleteTransferTasks(const FlatSet<qint64> &attachmentIds)
{
    m_engine->attachmentUploadTaskEngine()->deleteAttachmentUploadTasksByAttachmentIds(attachmentIds);
    m_engine->attachmentDownloadTaskEngine()->deleteAttachmentDownloadTasksByAttachmentIds(attachmentIds);
}

} // namespace engine_impl
