#pragma once

#include "EntityIdToLastModifiedMap.h"

#include <QByteArray>
#include <QHash>

#include <functional>

namespace storage_cache_impl {

// A room's summary checksum per page size, computed from the owner's
// id-to-last-modified map of the room and kept until the room changes. The
// page size is the client's choice: a room keeps a few sizes, and a new one
// beyond them starts the room's list afresh.
class SummaryChecksumCache
{
public:
    static constexpr qsizetype MaxPageSizesPerRoom = 4;

    using ChecksumsByPageSize = QHash<qint64, QByteArray>;
    using RoomMapReader = std::function<EntityIdToLastModifiedMap(qint64 roomId)>;

    explicit SummaryChecksumCache(RoomMapReader roomMapReader);

    QByteArray checksum(qint64 roomId, int pageSize);
    void invalidateRoom(qint64 roomId) { m_checksumsByRoomId.remove(roomId); }

    void clear() { m_checksumsByRoomId.clear(); }
    qsizetype size() const { return m_checksumsByRoomId.size(); }
    qsizetype checksumCount() const;

    QByteArray toByteArray() const;
    // False leaves the cache as it was.
    bool fromByteArray(const QByteArray &bytes);

private:
    RoomMapReader m_roomMapReader;
    QHash<qint64, ChecksumsByPageSize> m_checksumsByRoomId;
};

} // namespace storage_cache_impl
