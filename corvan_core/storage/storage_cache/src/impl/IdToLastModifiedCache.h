#pragma once

#include "EntityIdRange.h"
#include "EntityIdToLastModifiedMap.h"

#include <QHash>
#include <QMap>

#include <functional>

namespace storage_cache_impl {

// Per room asked about, every entity id of the room with its last-modified
// time, loaded whole on the first read and then kept by the single-row
// writes. Rooms never read are not followed.
class IdToLastModifiedCache
{
public:
    using RoomMapReader = std::function<EntityIdToLastModifiedMap(qint64 roomId)>;

    explicit IdToLastModifiedCache(RoomMapReader roomMapReader);

    EntityIdToLastModifiedMap map(qint64 roomId);
    // Both ends inclusive; a miss still loads the whole room.
    EntityIdToLastModifiedMap mapInRange(qint64 roomId, const EntityIdRange &range);

    // Only for a room that is held.
    void set(qint64 roomId, qint64 entityId, qint64 lastModifiedUtcMillis);
    void remove(qint64 roomId, qint64 entityId);

    void clear() { m_lastModifiedByIdByRoomId.clear(); }
    qsizetype size() const { return m_lastModifiedByIdByRoomId.size(); }

private:
    const QMap<qint64, qint64> &room(qint64 roomId);

    RoomMapReader m_roomMapReader;
    QHash<qint64, QMap<qint64, qint64>> m_lastModifiedByIdByRoomId;
};

} // namespace storage_cache_impl
