#pragma once

#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QUdpSocket>

// A port of 127.0.0.1 free for TCP and UDP now, outside the system's local
// port range: the ports of binds to 0 and the source ports of outgoing
// connections come from that range, so a port found free there and bound a
// moment later by a program may meanwhile be taken by any connection of a
// test running beside it. Below the range only another such pick can meet
// it, and picks are random.
inline quint16 freeTestPort()
{
    int rangeStart = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        const int start = range.readAll().simplified().split(' ').value(0).toInt();
        if (start > 0)
            rangeStart = start;
    }
    const int lowest = rangeStart > 12000 ? 10000 : 1024;
    for (int attempt = 0; attempt < 200 && rangeStart > lowest; ++attempt) {
        const auto port = quint16(QRandomGenerator::global()->bounded(lowest, rangeStart));
        QTcpServer tcp;
        QUdpSocket udp;
        if (tcp.listen(QHostAddress::LocalHost, port) && udp.bind(QHostAddress::LocalHost, port))
            return port;
    }
    QTcpServer tcp;
    tcp.listen(QHostAddress::LocalHost, 0);
    return tcp.serverPort();
}
