/*
 * Turns a telemetry sample into bytes and back by way of an ArgMap, in which the count is stored
 * under a numeric key.
 */
#include "TelemetrySnapshot.h"

#include "ArgMap.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QDebug>

namespace {
enum TelemetrySnapshotKey : qint16 {
    // The key is part of the serialized form: writer and reader must use the same number, so a new
    // field needs a key of its own.
    TcpConnectionCount = 0,
};
}

TelemetrySnapshot::TelemetrySnapshot(qint32 tcpConnectionCount)
    : m_tcpConnectionCount(tcpConnectionCount)
{
}

TelemetrySnapshot TelemetrySnapshot::fromByteArray(const QByteArray &bytes)
{
    ArgMap map;
    // Returns before the map is used, so a failed parse cannot supply a count.
    if (!ArgMap::fromByteArray(bytes, &map)) {
        qCritical() << "Wrong serializedTelemetrySnapshot format";
        return TelemetrySnapshot();
    }
    // The 0 is the default for a map without the key.
    return TelemetrySnapshot(map.getInt32(TcpConnectionCount, 0));
}

QByteArray TelemetrySnapshot::toByteArray() const
{
    ArgMap map;
    map.setInt32(TcpConnectionCount, m_tcpConnectionCount);
    return map.toByteArray();
}

QString TelemetrySnapshot::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("TelemetrySnapshot::toString")));
    builder.add(QStringLiteral("m_tcpConnectionCount"), QString::number(m_tcpConnectionCount));
    return builder.toString();
}
