#pragma once

#include <QHostAddress>
#include <QString>

namespace tcp_connection_impl {

// The traffic of one connection, logged when its socket worker goes.
class TcpSocketStatistics
{
public:
    explicit TcpSocketStatistics(const QHostAddress &peerAddress);

    // "Peer: 127.0.0.1, Uptime: 1s:5z, Sent: 1.49KB, Received: 12B"
    QString toString() const;

    QHostAddress peerAddress;
    qint64 openTime = 0;
    qint64 sentBytes = 0;
    qint64 receivedBytes = 0;
    // Video frames and snapshots left out for a client that read too slowly.
    qint64 droppedLiveFrames = 0;
    qint64 closeTime = 0;
};

} // namespace tcp_connection_impl
