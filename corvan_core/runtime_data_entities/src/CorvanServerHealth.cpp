/*
 * Builds a filled health sample and prints it as text. The constructor copies its arguments into
 * the fields without checking or converting them and marks the sample as not null; toString() then
 * lists the null flag and the figures in the order in which the class declares them.
 */
#include "CorvanServerHealth.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

// Takes eight qint64, three double and four qint32 values in a row. The compiler cannot tell
// neighbours of one type apart, so a caller that swaps, say, total and free memory still builds;
// the order here has to match the declaration and the call sites.
CorvanServerHealth::CorvanServerHealth(qint64 serverUptimeInMillis, qint64 samplingTimestampInMillis,
                                       qint64 totalDiskSpaceInBytes, qint64 diskSpaceUsedByDatabaseInBytes,
                                       qint64 diskSpaceUsedByAttachmentsInBytes, qint64 totalRamInBytes,
                                       qint64 freeRamInBytes, qint64 ramUsedByCurrentProcessInBytes,
                                       double totalCpuUsageInPercents, double cpuUsageByCurrentProcessInPercents,
                                       double cpuUsageByMainThreadInPercents, qint32 tcpDataInputInBytesPerSecond,
                                       qint32 tcpDataOutputInBytesPerSecond, qint32 udpDataInputInBytesPerSecond,
                                       qint32 udpDataOutputInBytesPerSecond)
    : m_isNull(false)
    , m_serverUptimeInMillis(serverUptimeInMillis)
    , m_samplingTimestampInMillis(samplingTimestampInMillis)
    , m_totalDiskSpaceInBytes(totalDiskSpaceInBytes)
    , m_diskSpaceUsedByDatabaseInBytes(diskSpaceUsedByDatabaseInBytes)
    , m_diskSpaceUsedByAttachmentsInBytes(diskSpaceUsedByAttachmentsInBytes)
    , m_totalRamInBytes(totalRamInBytes)
    , m_freeRamInBytes(freeRamInBytes)
    , m_ramUsedByCurrentProcessInBytes(ramUsedByCurrentProcessInBytes)
    , m_totalCpuUsageInPercents(totalCpuUsageInPercents)
    , m_cpuUsageByCurrentProcessInPercents(cpuUsageByCurrentProcessInPercents)
    , m_cpuUsageByMainThreadInPercents(cpuUsageByMainThreadInPercents)
    , m_tcpDataInputInBytesPerSecond(tcpDataInputInBytesPerSecond)
    , m_tcpDataOutputInBytesPerSecond(tcpDataOutputInBytesPerSecond)
    , m_udpDataInputInBytesPerSecond(udpDataInputInBytesPerSecond)
    , m_udpDataOutputInBytesPerSecond(udpDataOutputInBytesPerSecond)
{
}

// The labels are string literals, not derived from the fields, so renaming a field or the class
// means changing them by hand. A new field shows up in the text only when a line is added here.
QString CorvanServerHealth::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("CorvanServerHealth::toString")));
    // Printed first because the figures alone cannot tell a default sample from a measured one:
    // both may be all zeros.
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.add(QStringLiteral("m_serverUptimeInMillis"), QString::number(m_serverUptimeInMillis));
    builder.add(QStringLiteral("m_samplingTimestampInMillis"), QString::number(m_samplingTimestampInMillis));
    builder.add(QStringLiteral("m_totalDiskSpaceInBytes"), QString::number(m_totalDiskSpaceInBytes));
    builder.add(QStringLiteral("m_diskSpaceUsedByDatabaseInBytes"), QString::number(m_diskSpaceUsedByDatabaseInBytes));
    builder.add(QStringLiteral("m_diskSpaceUsedByAttachmentsInBytes"),
                QString::number(m_diskSpaceUsedByAttachmentsInBytes));
    builder.add(QStringLiteral("m_totalRamInBytes"), QString::number(m_totalRamInBytes));
    builder.add(QStringLiteral("m_freeRamInBytes"), QString::number(m_freeRamInBytes));
    builder.add(QStringLiteral("m_ramUsedByCurrentProcessInBytes"), QString::number(m_ramUsedByCurrentProcessInBytes));
    // Format 'g' with 6 gives up to six significant digits, not six decimals: 12.3456789 prints as
    // 12.3457, and a very small value such as 0.00001234 as 1.234e-05.
    builder.add(QStringLiteral("m_totalCpuUsageInPercents"), QString::number(m_totalCpuUsageInPercents, 'g', 6));
    builder.add(QStringLiteral("m_cpuUsageByCurrentProcessInPercents"),
                QString::number(m_cpuUsageByCurrentProcessInPercents, 'g', 6));
    builder.add(QStringLiteral("m_cpuUsageByMainThreadInPercents"),
                QString::number(m_cpuUsageByMainThreadInPercents, 'g', 6));
    // The four rates are whole bytes per second, so they need no number format, unlike the
    // percentages above.
    builder.add(QStringLiteral("m_tcpDataInputInBytesPerSecond"), QString::number(m_tcpDataInputInBytesPerSecond));
    builder.add(QStringLiteral("m_tcpDataOutputInBytesPerSecond"), QString::number(m_tcpDataOutputInBytesPerSecond));
    builder.add(QStringLiteral("m_udpDataInputInBytesPerSecond"), QString::number(m_udpDataInputInBytesPerSecond));
    builder.add(QStringLiteral("m_udpDataOutputInBytesPerSecond"), QString::number(m_udpDataOutputInBytesPerSecond));
    return builder.toString();
}
