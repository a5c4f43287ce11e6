/*
 * Answers id and last-modified questions per room from a sorted map that the reader function
 * fills. Both reads go through room(), which loads a room on its first request and keeps it, even
 * when it comes back with no entries. From then on the owner has to report row changes through
 * set() and remove(), because a held room is not read again until clear().
 */
#include "IdToLastModifiedCache.h"

namespace storage_cache_impl {

IdToLastModifiedCache::IdToLastModifiedCache(RoomMapReader roomMapReader)
    : m_roomMapReader(std::move(roomMapReader))
{
}

EntityIdToLastModifiedMap IdToLastModifiedCache::map(qint64 roomId)
{
    return EntityIdToLastModifiedMap(room(roomId));
}

EntityIdToLastModifiedMap IdToLastModifiedCache::mapInRange(qint64 roomId, const EntityIdRange &range)
{
    const QMap<qint64, qint64> &all = room(roomId);
    QMap<qint64, qint64> inRange;
    // With ids 5, 10, 15 and 21 and a range of 10 to 20, the walk starts at 10, takes 15 and stops
    // at 21.
    for (auto entry = all.lowerBound(range.firstEntityId());
         entry != all.cend() && entry.key() <= range.lastEntityId(); ++entry)
        inRange.insert(inRange.cend(), entry.key(), entry.value());
    return EntityIdToLastModifiedMap(inRange);
}

void IdToLastModifiedCache::set(qint64 roomId, qint64 entityId, qint64 lastModifiedUtcMillis)
{
    const auto entry = m_lastModifiedByIdByRoomId.find(roomId);
    // An entry made here for a room not held would contain one id, and room() would then take it
    // for the whole room.
    if (entry != m_lastModifiedByIdByRoomId.end())
        entry->insert(entityId, lastModifiedUtcMillis);
}

void IdToLastModifiedCache::remove(qint64 roomId, qint64 entityId)
{
    const auto entry = m_lastModifiedByIdByRoomId.find(roomId);
    if (entry != m_lastModifiedByIdByRoomId.end())
        entry->remove(entityId);
}

// The reference points into the hash, so use it before another room is loaded or the cache is
// cleared.
const QMap<qint64, qint64> &IdToLastModifiedCache::room(qint64 roomId)
{
    auto entry = m_lastModifiedByIdByRoomId.constFind(roomId);
    if (entry == m_lastModifiedByIdByRoomId.cend()) {
        const EntityIdToLastModifiedMap loaded = m_roomMapReader(roomId);
        QMap<qint64, qint64> lastModifiedById;
        for (auto it = loaded.begin(); it != loaded.end(); ++it)
            lastModifiedById.insert(lastModifiedById.cend(), it.key(), it.value());
        entry = m_lastModifiedByIdByRoomId.insert(roomId, lastModifiedById);
    }
    return *entry;
}

} // namespace storage_cache_impl
