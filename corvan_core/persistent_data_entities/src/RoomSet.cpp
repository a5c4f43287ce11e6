#include "RoomSet.h"

#include "StringUtil.h"

#include <algorithm>

namespace {

bool roomIdLess(const Room &room, qint64 roomId)
{
    return room.roomId() < roomId;
}

} // namespace

RoomSet::RoomSet(const QList<Room> &rooms)
    : m_rooms(rooms)
{
    // Stable, so the first of several rooms with one id is the one kept.
    std::stable_sort(m_rooms.begin(), m_rooms.end(),
                     [](const Room &a, const Room &b) { return a.roomId() < b.roomId(); });
    const auto end = std::unique(m_rooms.begin(), m_rooms.end(),
                                 [](const Room &a, const Room &b) { return a.roomId() == b.roomId(); });
    m_rooms.erase(end, m_rooms.end());
}

QList<Room>::const_iterator RoomSet::lowerBound(qint64 roomId) const
{
    return std::lower_bound(m_rooms.cbegin(), m_rooms.cend(), roomId, roomIdLess);
}

Room RoomSet::room(qint64 roomId) const
{
    const auto it = lowerBound(roomId);
    return it != m_rooms.cend() && it->roomId() == roomId ? *it : Room();
}

void RoomSet::insertOrUpdate(const Room &room)
{
    // Appending in id order and changing the newest room need no search.
    if (m_rooms.isEmpty() || m_rooms.constLast().roomId() < room.roomId()) {
        m_rooms.append(room);
        return;
    }
    if (m_rooms.constLast().roomId() == room.roomId()) {
        m_rooms.last() = room;
        return;
    }
    const qsizetype index = lowerBound(room.roomId()) - m_rooms.cbegin();
    if (m_rooms.at(index).roomId() == room.roomId())
        m_rooms[index] = room;
    else
        m_rooms.insert(index, room);
}

void RoomSet::remove(qint64 roomId)
{
    const auto it = lowerBound(roomId);
    if (it != m_rooms.cend() && it->roomId() == roomId)
        m_rooms.removeAt(it - m_rooms.cbegin());
}

FlatSet<qint64> RoomSet::roomIds() const
{
    FlatSet<qint64> ids;
    for (const Room &room : m_rooms)
        ids.insert(room.roomId());
    return ids;
}

RoomSet RoomSet::roomsByIds(const QList<qint64> &roomIds) const
{
    // Sorted unique ids looked up by bisection: the same result as comparing
    // every room with every id, without the cost growing with their product.
    const FlatSet<qint64> wanted(roomIds);
    RoomSet result;
    for (qint64 roomId : wanted.list()) {
        const auto it = lowerBound(roomId);
        if (it != m_rooms.cend() && it->roomId() == roomId)
            result.m_rooms.append(*it);
    }
    return result;
}

QString RoomSet::toString() const
{
    QStringList items;
    items.reserve(m_rooms.size());
    for (const Room &room : m_rooms)
        items.append(room.toString());
    return StringUtil::shortClassNameFromFullMethodName(QStringLiteral("RoomSet::toString")) + QLatin1Char('[')
           + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}
