/*
 * Serves room reads from one RoomSet and sends each write to the dao first, then applies it to
 * that set. The set is filled from the table when an operation finds it absent, and clear() drops
 * it so that the next use loads again. New room ids come straight from the dao and cause no load.
 */
#include "RoomCache.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

namespace storage_cache_impl {

RoomCache::RoomCache(RoomDao *dao)
    : m_dao(dao)
{
}

RoomCache::~RoomCache() = default;

qint64 RoomCache::nextRoomId()
{
    return m_dao->nextRoomId();
}

void RoomCache::insertOrReplaceRoom(const Room &room)
{
    // If the dao throws here, the set is left as it was and does not show a room whose write
    // failed.
    m_dao->insertOrReplaceRoom(room);
    rooms().insertOrUpdate(room);
}

Room RoomCache::selectRoomByRoomId(qint64 roomId)
{
    return rooms().room(roomId);
}

RoomSet RoomCache::selectAllRooms()
{
    return rooms();
}

void RoomCache::deleteRoomByRoomId(qint64 roomId)
{
    m_dao->deleteRoomByRoomId(roomId);
    rooms().remove(roomId);
}

void RoomCache::clear()
{
    m_roomSetPtr.reset();
}

QString RoomCache::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("storage_cache_impl::RoomCache::toString")));
    // The size is told only for a loaded set, so asking for the text never loads the table.
    if (m_roomSetPtr)
        builder.add(QStringLiteral("m_roomSetPtr->size()"), QString::number(m_roomSetPtr->size()));
    return builder.toString();
}

RoomSet &RoomCache::rooms()
{
    if (!m_roomSetPtr)
        m_roomSetPtr = std::make_unique<RoomSet>(m_dao->selectAllRooms());
    return *m_roomSetPtr;
}

} // namespace storage_cache_impl
