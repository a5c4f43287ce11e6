#pragma once

#include "EngineEvent.h"
#include "RoomEngine.h"

class Engine;
class Storage;

namespace engine_impl {

// Rooms are read from the room table each time; id lists are matched by
// bisection over the sorted room set, never room by id.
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
    // Deletes the transfer tasks of the attachments (each announced by its
    // engine), then the attachments and messages straight in their tables.
    void deleteTransferTasks(const FlatSet<qint64> &attachmentIds);

    Storage *m_storage;
    Engine *m_engine;
};

} // namespace engine_impl
