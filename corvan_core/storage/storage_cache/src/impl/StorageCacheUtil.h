#pragma once

#include <QByteArray>
#include <QHash>

namespace storage_cache_impl {

// Byte forms of the id-keyed maps in the cache snapshot: pairs of a 64-bit
// key and a byte array, in any order; a nested map holds its inner maps in
// the same form.
class StorageCacheUtil
{
public:
    static QByteArray toByteArray(const QHash<qint64, QByteArray> &map);
    static QByteArray toByteArray(const QHash<qint64, QHash<qint64, QByteArray>> &map);

    // Replace the map and return true only when every pair reads; a later
    // pair with the same key wins.
    static bool fromByteArray(const QByteArray &bytes, QHash<qint64, QByteArray> *map);
    static bool fromByteArray(const QByteArray &bytes, QHash<qint64, QHash<qint64, QByteArray>> *map);
};

} // namespace storage_cache_impl
