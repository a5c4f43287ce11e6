#pragma once

#include <QByteArray>
#include <QString>

// A telemetry sample: the number of TCP connections when it was taken.
class TelemetrySnapshot
{
public:
    TelemetrySnapshot() = default;
    explicit TelemetrySnapshot(qint32 tcpConnectionCount);

    // Unreadable bytes are logged and give a count of 0; a readable map
    // without the count gives 0 silently.
    static TelemetrySnapshot fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    qint32 tcpConnectionCount() const { return m_tcpConnectionCount; }

    QString toString() const;

private:
    qint32 m_tcpConnectionCount = 0;
};
