/*
 * Declares the SQLite implementation of UserToRoomRelationDao, which finds memberships by user, by
 * room or by both, and derives from them which users share rooms.
 */
#pragma once

#include "UserToRoomRelationDao.h"

class DaoContext;
class SQLiteStatementWrapper;

namespace storage_impl {

class UserToRoomRelationDaoImpl : public UserToRoomRelationDao
{
public:
    explicit UserToRoomRelationDaoImpl(DaoContext *daoContext);

    void insertOrReplaceUserToRoomRelation(const UserToRoomRelation &relation) override;
    void deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByUserId(qint64 userId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByRoomId(qint64 roomId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByRoomIds(const FlatSet<qint64> &roomIds) override;
    UserToRoomRelationSet selectAllUserToRoomRelations() override;
    UserToRoomRelation selectUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    // The result contains the given user as well, provided that user is in at least one room.
    FlatSet<qint64> selectUserIdsSharingRoomsWithUserId(qint64 userId) override;
    FlatSet<qint64> selectUserIdsSharingRoomsWithUserIds(const FlatSet<qint64> &userIds) override;

private:
    static UserToRoomRelation fromRow(SQLiteStatementWrapper *cursor);
    static UserToRoomRelationSet allRows(SQLiteStatementWrapper *cursor);

    // Not owned: the context must outlive this object, as every query goes through it.
    DaoContext *m_daoContext;
};

} // namespace storage_impl
