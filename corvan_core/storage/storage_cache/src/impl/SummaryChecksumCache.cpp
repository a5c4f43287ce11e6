/*
 * Keeps summary checksums by room and page size, computing a missing one from the room's map as
 * the reader returns it. The owner must call invalidateRoom() when a room's entries change,
 * because a stored checksum is returned without looking at the map again. The byte form comes from
 * StorageCacheUtil, whose nested hash type matches the member here.
 */
#include "SummaryChecksumCache.h"

#include "StorageCacheUtil.h"

namespace storage_cache_impl {

SummaryChecksumCache::SummaryChecksumCache(RoomMapReader roomMapReader)
    : m_roomMapReader(std::move(roomMapReader))
{
}

QByteArray SummaryChecksumCache::checksum(qint64 roomId, int pageSize)
{
    const auto room = m_checksumsByRoomId.constFind(roomId);
    if (room != m_checksumsByRoomId.cend()) {
        const auto stored = room->constFind(pageSize);
        if (stored != room->cend())
            return *stored;
    }
    // Read before storing: the reader may throw, and must not leave a half entry.
    const QByteArray computed = m_roomMapReader(roomId).toEntityPageList(pageSize).checksum();
    ChecksumsByPageSize &checksums = m_checksumsByRoomId[roomId];
    // With sizes 10, 20, 50 and 100 held, asking for 200 drops all four and keeps only 200. The
    // test is not for equality because fromByteArray() sets no limit and can bring in a room with
    // more.
    if (checksums.size() >= MaxPageSizesPerRoom)
        checksums.clear();
    checksums.insert(pageSize, computed);
    return computed;
}

qsizetype SummaryChecksumCache::checksumCount() const
{
    qsizetype count = 0;
    // Two rooms with two and three page sizes give 5 here, while size() gives 2.
    for (const ChecksumsByPageSize &checksums : m_checksumsByRoomId)
        count += checksums.size();
    return count;
}

QByteArray SummaryChecksumCache::toByteArray() const
{
    return StorageCacheUtil::toByteArray(m_checksumsByRoomId);
}

bool SummaryChecksumCache::fromByteArray(const QByteArray &bytes)
{
    // The member can be passed directly, since the util assigns it only after all the bytes have
    // been read.
    return StorageCacheUtil::fromByteArray(bytes, &m_checksumsByRoomId);
}

} // namespace storage_cache_impl
