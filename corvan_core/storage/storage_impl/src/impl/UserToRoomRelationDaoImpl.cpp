/*
 * Stores which users belong to which rooms in the SQLite table USER_TO_ROOM_RELATION, one row for
 * each pair of user and room. The constructor creates the table and its indexes, and the other
 * methods run statements of the shared DaoContext or, for a list of rooms, text built on the call.
 * Lookups work from either side of the pair, and the two sharing queries go from users to their
 * rooms and back to the users of those rooms. Rows become relations in fromRow, which depends on
 * the column order of the table.
 */
#include "UserToRoomRelationDaoImpl.h"

#include "DaoContext.h"
#include "PercentageFormatter.h"
#include "SQLiteStatementWrapper.h"

#include <QDebug>
#include <QElapsedTimer>

namespace user_to_room_relation_dao_sql {
// The key is the pair, so a user can be in many rooms and a room can hold many users, but the same
// pair is stored once. With foreign key enforcement on, both the user and the room must exist
// before the relation.
constexpr char CreateTable[] = "CREATE TABLE IF NOT EXISTS USER_TO_ROOM_RELATION (USER_ID INTEGER NOT NULL, "
                               "ROOM_ID INTEGER NOT NULL, PROPERTIES BLOB, PRIMARY KEY (USER_ID, ROOM_ID), "
                               "FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID), "
                               "FOREIGN KEY (ROOM_ID) REFERENCES ROOM (ROOM_ID))";
// The pair is the only unique key, so a replace affects just that relation and in effect swaps its
// PROPERTIES.
constexpr SqlText InsertOrReplace{
    "INSERT OR REPLACE INTO USER_TO_ROOM_RELATION (USER_ID, ROOM_ID, PROPERTIES) VALUES (?, ?, ?)"};
constexpr SqlText DeleteByUserIdAndRoomId{"DELETE FROM USER_TO_ROOM_RELATION WHERE USER_ID = ? AND ROOM_ID = ?"};
constexpr SqlText SelectByUserId{"SELECT * FROM USER_TO_ROOM_RELATION WHERE USER_ID = ? ORDER BY ROOM_ID ASC"};
constexpr SqlText SelectByRoomId{"SELECT * FROM USER_TO_ROOM_RELATION WHERE ROOM_ID = ? ORDER BY USER_ID ASC"};
constexpr char SelectByRoomIdsPrefix[] = "SELECT * FROM USER_TO_ROOM_RELATION WHERE ROOM_ID IN (";
constexpr char SelectByRoomIdsSuffix[] = ") ORDER BY USER_ID ASC, ROOM_ID ASC";
constexpr SqlText Count{"SELECT COUNT (*) FROM USER_TO_ROOM_RELATION"};
constexpr SqlText SelectAll{"SELECT * FROM USER_TO_ROOM_RELATION ORDER BY USER_ID ASC, ROOM_ID ASC"};
constexpr SqlText SelectByUserIdAndRoomId{"SELECT * FROM USER_TO_ROOM_RELATION WHERE USER_ID = ? AND ROOM_ID = ?"};
// Joins the table with itself: t2 picks the rooms of the given user, t1 all members of those
// rooms. With users 1 and 2 both in rooms 10 and 20, and user 3 in room 30, asking for user 1
// joins to 1, 2, 1, 2, and DISTINCT reduces that to 1, 2. The user asked about is part of the
// result.
constexpr SqlText SelectUserIdsSharingRooms{
    "SELECT DISTINCT t1.USER_ID AS uid FROM USER_TO_ROOM_RELATION AS t1 INNER JOIN USER_TO_ROOM_RELATION AS t2 "
    "ON t1.ROOM_ID = t2.ROOM_ID WHERE t2.USER_ID = ? ORDER BY uid ASC"};
// Progress of a whole-table read is logged every this many relations.
constexpr qsizetype ProgressStep = 50000;
} // namespace user_to_room_relation_dao_sql

namespace storage_impl {

UserToRoomRelationDaoImpl::UserToRoomRelationDaoImpl(DaoContext *daoContext)
    : m_daoContext(daoContext)
{
    m_daoContext->exec(QLatin1String(user_to_room_relation_dao_sql::CreateTable));
    // The primary key starts with USER_ID, so it cannot serve a search by ROOM_ID alone; that
    // search relies on the index on ROOM_ID.
    m_daoContext->createIndexes(QStringLiteral("USER_TO_ROOM_RELATION"),
                                {QStringLiteral("USER_ID"), QStringLiteral("ROOM_ID")});
}

void UserToRoomRelationDaoImpl::insertOrReplaceUserToRoomRelation(const UserToRoomRelation &relation)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_to_room_relation_dao_sql::InsertOrReplace));
    cursor.bind(relation.userId());
    cursor.bind(relation.roomId());
    cursor.bind(relation.properties().toByteArray());
    cursor.exec();
}

void UserToRoomRelationDaoImpl::deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_to_room_relation_dao_sql::DeleteByUserIdAndRoomId));
    cursor.bind(userId);
    cursor.bind(roomId);
    cursor.exec();
}

UserToRoomRelationSet UserToRoomRelationDaoImpl::selectUserToRoomRelationsByUserId(qint64 userId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_to_room_relation_dao_sql::SelectByUserId));
    cursor.bind(userId);
    return allRows(&cursor);
}

UserToRoomRelationSet UserToRoomRelationDaoImpl::selectUserToRoomRelationsByRoomId(qint64 roomId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_to_room_relation_dao_sql::SelectByRoomId));
    cursor.bind(roomId);
    return allRows(&cursor);
}

UserToRoomRelationSet UserToRoomRelationDaoImpl::selectUserToRoomRelationsByRoomIds(const FlatSet<qint64> &roomIds)
{
    // A statement has a fixed number of parameters while the set of rooms varies, so the ids are
    // written into the text and the statement is made for this call alone.
    const QString sql = QLatin1String(user_to_room_relation_dao_sql::SelectByRoomIdsPrefix) + DaoContext::idList(roomIds)
        + QLatin1String(user_to_room_relation_dao_sql::SelectByRoomIdsSuffix);
    SQLiteStatementWrapper cursor(sql, m_daoContext->database());
    return allRows(&cursor);
}

// Does what allRows does, but logs progress, since the whole table can take a while to read.
UserToRoomRelationSet UserToRoomRelationDaoImpl::selectAllUserToRoomRelations()
{
    qint64 total = 0;
    {
        // The count serves the log alone: it does not bound the read below. The inner braces end
        // this cursor before the main one is opened.
        SQLiteStatementWrapper count(m_daoContext->statement(user_to_room_relation_dao_sql::Count));
        if (count.nextRow())
            total = count.columnInt64();
    }
    qDebug() << "Reading" << total << "user-to-room relations...";
    QElapsedTimer timer;
    timer.start();
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_to_room_relation_dao_sql::SelectAll));
    UserToRoomRelationSet relations;
    while (cursor.nextRow()) {
        relations.insertOrUpdate(fromRow(&cursor));
        const qsizetype read = relations.size();
        // Logs at each full step and once at the end: a total of 120000 is reported at 50000,
        // 100000 and 120000. The size is taken after the insert, so it is at least 1 here and the
        // first relation does not count as a full step.
        if (read % user_to_room_relation_dao_sql::ProgressStep == 0 || read == total)
            qDebug().noquote() << read << "-" << PercentageFormatter::format(double(read), double(total));
    }
    qDebug() << "Done. Read" << relations.size() << "user-to-room relations in" << timer.elapsed() << "millis.";
    return relations;
}

UserToRoomRelation UserToRoomRelationDaoImpl::selectUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_to_room_relation_dao_sql::SelectByUserIdAndRoomId));
    cursor.bind(userId);
    cursor.bind(roomId);
    // A pair that is not stored gives a default-constructed relation.
    return cursor.nextRow() ? fromRow(&cursor) : UserToRoomRelation();
}

FlatSet<qint64> UserToRoomRelationDaoImpl::selectUserIdsSharingRoomsWithUserId(qint64 userId)
{
    // A user in no room shares rooms with nobody: the answer is empty, as the
    // cached memberships answer it.
    SQLiteStatementWrapper cursor(m_daoContext->statement(user_to_room_relation_dao_sql::SelectUserIdsSharingRooms));
    cursor.bind(userId);
    QList<qint64> userIds;
    while (cursor.nextRow())
        userIds.append(cursor.columnInt64());
    return FlatSet<qint64>(userIds);
}

// Answers for several users in two passes: first the rooms of all of them, then the members of
// those rooms. If user 1 is in rooms 10 and 20, user 2 in 10 and user 3 in 20, the input 1 gives
// the rooms 10, 20 and the result 1, 2, 3. A given user who is in no room is missing from the
// result.
FlatSet<qint64> UserToRoomRelationDaoImpl::selectUserIdsSharingRoomsWithUserIds(const FlatSet<qint64> &userIds)
{
    QList<qint64> roomIds;
    for (const qint64 userId : userIds.list())
        roomIds.append(selectUserToRoomRelationsByUserId(userId).roomIds().list());
    // Made a set before the second pass, so a room that several of the given users share is
    // queried once.
    const FlatSet<qint64> rooms(roomIds);
    QList<qint64> sharing;
    for (const qint64 roomId : rooms.list())
        sharing.append(selectUserToRoomRelationsByRoomId(roomId).userIds().list());
    return FlatSet<qint64>(sharing);
}

// Reads USER_ID before ROOM_ID, as the table has them. Both are integers, so a swap would compile
// and silently exchange user and room.
UserToRoomRelation UserToRoomRelationDaoImpl::fromRow(SQLiteStatementWrapper *cursor)
{
    const qint64 userId = cursor->columnInt64();
    const qint64 roomId = cursor->columnInt64();
    const UserToRoomRelationProperties properties = UserToRoomRelationProperties::fromByteArray(cursor->columnByteArray());
    return UserToRoomRelation(userId, roomId, properties);
}

// Expects a cursor whose parameters are bound and runs it to the end; no rows give an empty set.
UserToRoomRelationSet UserToRoomRelationDaoImpl::allRows(SQLiteStatementWrapper *cursor)
{
    UserToRoomRelationSet relations;
    while (cursor->nextRow())
        relations.insertOrUpdate(fromRow(cursor));
    return relations;
}

} // namespace storage_impl
