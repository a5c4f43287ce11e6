/*
 * Turns id-keyed hashes into a flat run of key and value arguments and back. The nested overloads
 * encode each inner hash with the flat form and store the result as the value of its outer key.
 * Reading builds a local result first and assigns it to the caller's map only at the end, so a
 * failure at either level leaves that map unchanged.
 */
#include "StorageCacheUtil.h"

#include "ArgList.h"
#include "ArgReader.h"

#include <QDebug>

namespace storage_cache_impl {

QByteArray StorageCacheUtil::toByteArray(const QHash<qint64, QByteArray> &map)
{
    ArgList args;
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        args.appendInt64(entry.key());
        args.appendByteArray(entry.value());
    }
    return args.bytes();
}

QByteArray StorageCacheUtil::toByteArray(const QHash<qint64, QHash<qint64, QByteArray>> &map)
{
    ArgList args;
    // QHash iteration order is not fixed, so equal maps can give different bytes; do not compare
    // maps by this form.
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        args.appendInt64(entry.key());
        // A map of 3 to {50: c} is written as the key 3 followed by one byte array, which itself
        // holds 50 and c.
        args.appendByteArray(toByteArray(entry.value()));
    }
    return args.bytes();
}

bool StorageCacheUtil::fromByteArray(const QByteArray &bytes, QHash<qint64, QByteArray> *map)
{
    ArgReader reader(bytes);
    QHash<qint64, QByteArray> result;
    // If there is nothing to read, the loop is skipped, the map becomes empty and the result is
    // true.
    while (reader.hasNext()) {
        const qint64 key = reader.readInt64();
        const QByteArray value = reader.readByteArray();
        // One test after both reads covers a bad key as well as a bad value, and it must come
        // before the insert so that neither is used.
        if (reader.hasError()) {
            qCritical().noquote() << reader.errorText();
            return false;
        }
        result.insert(key, value);
    }
    *map = result;
    return true;
}

bool StorageCacheUtil::fromByteArray(const QByteArray &bytes, QHash<qint64, QHash<qint64, QByteArray>> *map)
{
    ArgReader reader(bytes);
    QHash<qint64, QHash<qint64, QByteArray>> result;
    while (reader.hasNext()) {
        const qint64 key = reader.readInt64();
        const QByteArray value = reader.readByteArray();
        if (reader.hasError()) {
            qCritical().noquote() << reader.errorText();
            return false;
        }
        QHash<qint64, QByteArray> inner;
        // One unreadable inner map rejects the whole input, including the outer pairs already
        // read; the inner call has logged the reason.
        if (!fromByteArray(value, &inner))
            return false;
        result.insert(key, inner);
    }
    *map = result;
    return true;
}

} // namespace storage_cache_impl
