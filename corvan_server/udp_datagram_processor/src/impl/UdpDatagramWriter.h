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
    // The interface index of an IPv6 address's scope, which Qt names by the
    // interface's name where it knows one ("eth0") and by number otherwise;
    // 0 without a scope or for an interface that is gone.
    static quint32 scopeIndex(const QHostAddress &address);
};

} // namespace udp_datagram_processor_impl
