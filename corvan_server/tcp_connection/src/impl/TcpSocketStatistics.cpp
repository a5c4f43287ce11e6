/*
 * Stamps a connection's opening time and renders its traffic totals as one line of text.
 */
#include "TcpSocketStatistics.h"

#include "DataSizeFormatter.h"
#include "DurationFormatter.h"

#include <QDateTime>

namespace tcp_connection_impl {

TcpSocketStatistics::TcpSocketStatistics(const QHostAddress &peerAddress)
    : peerAddress(peerAddress)
    , openTime(QDateTime::currentMSecsSinceEpoch())
{
}

QString TcpSocketStatistics::toString() const
{
    // closeTime must be set before this call, as the uptime is its distance from openTime; it
    // starts at 0.
    QString text = QStringLiteral("Peer: ") + peerAddress.toString() + QStringLiteral(", Uptime: ")
                   + DurationFormatter::format(closeTime - openTime) + QStringLiteral(", Sent: ")
                   + DataSizeFormatter::format(sentBytes) + QStringLiteral(", Received: ")
                   + DataSizeFormatter::format(receivedBytes);
    // Left out at zero, so the line mentions drops only when there were some.
    if (droppedLiveFrames > 0)
        text += QStringLiteral(", Dropped live frames: ") + QString::number(droppedLiveFrames);
    return text;
}

} // namespace tcp_connection_impl
