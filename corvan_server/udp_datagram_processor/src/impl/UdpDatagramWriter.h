#pragma once

#include <QByteArray>
#include <QHostAddress>

namespace udp_datagram_processor_impl {

// Writes a datagram through a socket bound to every address from the one
// address given, as the socket API lets a sender choose per datagram
// (IP_PKTINFO, IPV6_PKTINFO); Qt's own writer does not pass the choice on
// for IPv4.
class UdpDatagramWriter
{
public:
    // False with errno set when the system refused the datagram.
    static bool write(qintptr socketDescriptor, const QByteArray &data, const QHostAddress &to, quint16 port,
                      const QHostAddress &from);
};

} // namespace udp_datagram_processor_impl
