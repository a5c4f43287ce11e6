#pragma once

#include "EngineEvent.h"
#include "RoomEngine.h"

class Engine;
class Storage;

namespace engine_impl {

// Every operation logs "Not implemented yet" and answers null or empty until its body arrives.
class RoomEngineImpl : public RoomEngine
{
    Q_OBJECT

public:
    RoomEngineImpl(Storage *storage, Engine *engine);

    qint64 nextRoomId() override;
    void createRoom(const Room &room, const UserToRoomRelationSet &userToRoomRelations) override;
    void createPrivateRoom(qint64 userId, qint64 otherUserId) override;
    void updateRoom(const Room &room) override;
    void deleteRoomByRoomId(qint64 roomId) override;
    void clearChatHistory(qint64 roomId, const TimeRange &timeRange) override;
    Room findRoomByRoomId(qint64 roomId) override;
    Room findPrivateRoomByUserIds(qint64 userId, qint64 otherUserId) const override;
    RoomSet roomsByRoomIds(const QList<qint64> &roomIds) override;
    RoomSet roomsByUserId(qint64 userId) override;
    RoomSet roomsByUserIdAndRoomType(qint64 userId, const RoomType &roomType) override;
    FlatSet<qint64> roomIdsByUserIdAndRoomType(qint64 userId, const RoomType &roomType) override;
    RoomSet allRooms() override;
    bool isUserRelatedToRoom(qint64 userId, qint64 roomId) override;

signals:
    void engineEvent(const EngineEvent &event);

private:
    Storage *m_storage;
    Engine *m_engine;
};

} // namespace engine_impl
