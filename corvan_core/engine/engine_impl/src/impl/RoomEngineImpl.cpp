#include "RoomEngineImpl.h"

#include "Engine.h"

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
    qCritical() << "Not implemented yet";
    return 0;
}

void RoomEngineImpl::createRoom(const Room &, const UserToRoomRelationSet &)
{
    qCritical() << "Not implemented yet";
}

void RoomEngineImpl::createPrivateRoom(qint64, qint64)
{
    qCritical() << "Not implemented yet";
}

void RoomEngineImpl::updateRoom(const Room &)
{
    qCritical() << "Not implemented yet";
}

void RoomEngineImpl::deleteRoomByRoomId(qint64)
{
    qCritical() << "Not implemented yet";
}

void RoomEngineImpl::clearChatHistory(qint64, const TimeRange &)
{
    qCritical() << "Not implemented yet";
}

Room RoomEngineImpl::findRoomByRoomId(qint64)
{
    qCritical() << "Not implemented yet";
    return Room();
}

Room RoomEngineImpl::findPrivateRoomByUserIds(qint64, qint64) const
{
    qCritical() << "Not implemented yet";
    return Room();
}

RoomSet RoomEngineImpl::roomsByRoomIds(const QList<qint64> &)
{
    qCritical() << "Not implemented yet";
    return RoomSet();
}

RoomSet RoomEngineImpl::roomsByUserId(qint64)
{
    qCritical() << "Not implemented yet";
    return RoomSet();
}

RoomSet RoomEngineImpl::roomsByUserIdAndRoomType(qint64, const RoomType &)
{
    qCritical() << "Not implemented yet";
    return RoomSet();
}

FlatSet<qint64> RoomEngineImpl::roomIdsByUserIdAndRoomType(qint64, const RoomType &)
{
    qCritical() << "Not implemented yet";
    return FlatSet<qint64>();
}

RoomSet RoomEngineImpl::allRooms()
{
    qCritical() << "Not implemented yet";
    return RoomSet();
}

bool RoomEngineImpl::isUserRelatedToRoom(qint64, qint64)
{
    qCritical() << "Not implemented yet";
    return false;
}

} // namespace engine_impl
