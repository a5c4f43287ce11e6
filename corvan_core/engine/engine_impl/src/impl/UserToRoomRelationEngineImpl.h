/*
 * Declares the engine for the relations between users and rooms. Its writes go to the storage and
 * are followed by engineEvent, while its reads only query. Refused writes are logged and not
 * reported to the caller, since these methods return nothing.
 */
#pragma once

#include "EngineEvent.h"
#include "UserToRoomRelationEngine.h"

class Engine;
class Storage;

namespace engine_impl {

class UserToRoomRelationEngineImpl : public UserToRoomRelationEngine
{
    Q_OBJECT

public:
    UserToRoomRelationEngineImpl(Storage *storage, Engine *engine);

    // Refused for a pair that already exists and for a stored private room.
    void createUserToRoomRelation(const UserToRoomRelation &userToRoomRelation) override;
    // Refused for a pair that does not exist; it never adds a member.
    void updateUserToRoomRelation(const UserToRoomRelation &userToRoomRelation) override;
    void deleteUserToRoomRelationsByUserId(qint64 userId) override;
    void deleteUserToRoomRelationsByRoomId(qint64 roomId) override;
    void deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    FlatSet<qint64> roomIdsByUserId(qint64 userId) override;
    FlatSet<qint64> userIdsByRoomId(qint64 roomId) override;
    FlatSet<qint64> userIdsSharingRoomsWithUserId(qint64 userId) override;
    FlatSet<qint64> userIdsSharingRoomsWithUserIds(const FlatSet<qint64> &userIds) override;
    UserToRoomRelation findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    UserToRoomRelationSet userToRoomRelationsByRoomIds(const FlatSet<qint64> &roomIds) override;
    UserToRoomRelationSet userToRoomRelationsByUserId(qint64 userId) override;
    UserToRoomRelationSet userToRoomRelationsByRoomId(qint64 roomId) override;
    FlatSet<qint64> moderatorUserIdsByRoomId(qint64 roomId) override;
    UserToRoomRelationSet allUserToRoomRelations() override;

signals:
    // Emitted once per changed relation, so deleting a room's relations emits as many as it had
    // members.
    void engineEvent(const EngineEvent &event);

private:
    // Both pointers are kept as given and must outlive this engine.
    Storage *m_storage;
    Engine *m_engine;
};

} // namespace engine_impl
