/*
 * Writes a health sample as a flat list of numbers and reads it back by position. The writer
 * groups the items by type, 8 Int64, 3 Double, then 4 Int32, and the reader relies on that
 * grouping: it fills one array per type and hands the values to the constructor in order. A new
 * figure therefore needs its place in the writer, a larger array and a new constructor argument.
 */
#include "ServerHealthSerializer.h"

#include "ArgList.h"

#include <QDebug>

namespace client_server_protocol {

QByteArray ServerHealthSerializer::toByteArray(const CorvanServerHealth &health)
{
    ArgList args;
    args.appendInt64(health.serverUptimeInMillis());
    args.appendInt64(health.samplingTimestampInMillis());
    args.appendInt64(health.totalDiskSpaceInBytes());
    args.appendInt64(health.diskSpaceUsedByDatabaseInBytes());
    args.appendInt64(health.diskSpaceUsedByAttachmentsInBytes());
    args.appendInt64(health.totalRamInBytes());
    args.appendInt64(health.freeRamInBytes());
    args.appendInt64(health.ramUsedByCurrentProcessInBytes());
    args.appendDouble(health.totalCpuUsageInPercents());
    args.appendDouble(health.cpuUsageByCurrentProcessInPercents());
    args.appendDouble(health.cpuUsageByMainThreadInPercents());
    args.appendInt32(health.tcpDataInputInBytesPerSecond());
    args.appendInt32(health.tcpDataOutputInBytesPerSecond());
    args.appendInt32(health.udpDataInputInBytesPerSecond());
    args.appendInt32(health.udpDataOutputInBytesPerSecond());
    return args.bytes();
}

bool ServerHealthSerializer::fromByteArray(const QByteArray &bytes, CorvanServerHealth *health)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args)) {
        qCritical() << "Cannot create args";
        return false;
    }
    qint64 int64s[8] = {};
    double doubles[3] = {};
    qint32 int32s[4] = {};
    bool ok = true;
    // The index runs on across the three loops: Int64 items are 0 to 7, doubles 8 to 10, Int32
    // items 11 to 14.
    qint64 index = 0;
    // After the first failure the short circuit skips the remaining gets, and index stays put.
    for (qint64 &value : int64s)
        ok = ok && args.getInt64(index++, &value);
    for (double &value : doubles)
        ok = ok && args.getDouble(index++, &value);
    for (qint32 &value : int32s)
        ok = ok && args.getInt32(index++, &value);
    if (!ok) {
        qCritical() << "Wrong args:" << args.toString();
        return false;
    }
    *health = CorvanServerHealth(int64s[0], int64s[1], int64s[2], int64s[3], int64s[4], int64s[5], int64s[6],
                                 int64s[7], doubles[0], doubles[1], doubles[2], int32s[0], int32s[1], int32s[2],
                                 int32s[3]);
    return true;
}

} // namespace client_server_protocol
