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
    return QStringLiteral("Peer: ") + peerAddress.toString() + QStringLiteral(", Uptime: ")
           + DurationFormatter::format(closeTime - openTime) + QStringLiteral(", Sent: ")
           + DataSizeFormatter::format(sentBytes) + QStringLiteral(", Received: ")
           + DataSizeFormatter::format(receivedBytes);
}

} // namespace tcp_connection_impl
