#include "SummaryChecksumCache.h"

#include "StorageCacheUtil.h"

namespace storage_cache_impl {

SummaryChecksumCache::SummaryChecksumCache(RoomMapReader roomMapReader)
    : m_roomMapReader(std::move(roomMapReader))
{
}

QByteArray SummaryChecksumCache::checksum(qint64 roomId, int pageSize)
{
    ChecksumsByPageSize &checksums = m_checksumsByRoomId[roomId];
    const auto stored = checksums.constFind(pageSize);
    if (stored != checksums.cend())
        return *stored;
    // Read before storing: the reader may throw, and must not leave a half entry.
    const QByteArray computed = m_roomMapReader(roomId).toEntityPageList(pageSize).checksum();
    m_checksumsByRoomId[roomId].insert(pageSize, computed);
    return computed;
}

QByteArray SummaryChecksumCache::toByteArray() const
{
    return StorageCacheUtil::toByteArray(m_checksumsByRoomId);
}

bool SummaryChecksumCache::fromByteArray(const QByteArray &bytes)
{
    return StorageCacheUtil::fromByteArray(bytes, &m_checksumsByRoomId);
}

} // namespace storage_cache_impl
