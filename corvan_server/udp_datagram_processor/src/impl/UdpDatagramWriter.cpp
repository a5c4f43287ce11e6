/*
 * Builds one sendmsg() call by hand: the payload, the destination and a control message that names
 * the source address. The destination's protocol selects the IPv4 or the IPv6 form of both
 * structures, and the source must be of the same family.
 */
#include "UdpDatagramWriter.h"

#include <QNetworkInterface>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <cstring>

namespace udp_datagram_processor_impl {

quint32 UdpDatagramWriter::scopeIndex(const QHostAddress &address)
{
    const QString scope = address.scopeId();
    bool isNumber = false;
    // A scope of "3" gives 3 directly; a name fails the conversion and is looked up among the
    // interfaces.
    const uint index = scope.toUInt(&isNumber);
    return isNumber ? index : uint(QNetworkInterface::interfaceIndexFromName(scope));
}

bool UdpDatagramWriter::write(qintptr socketDescriptor, const QByteArray &data, const QHostAddress &to, quint16 port,
                              const QHostAddress &from)
{
    // iovec has no const form; sendmsg() only reads the data.
    iovec vector{const_cast<char *>(data.constData()), size_t(data.size())};
    msghdr message{};
    message.msg_iov = &vector;
    message.msg_iovlen = 1;
    union {
        sockaddr_in v4;
        sockaddr_in6 v6;
    } destination{};
    // Sized for in6_pktinfo, the larger of the two, and aligned because a cmsghdr is written at
    // its start. Each branch then sets msg_controllen to the space it really uses.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in6_pktinfo))]{};
    message.msg_control = control;
    cmsghdr *header = reinterpret_cast<cmsghdr *>(control);
    bool isIPv4 = false;
    const quint32 toIPv4 = to.toIPv4Address(&isIPv4);
    // toIPv4Address() also succeeds for an IPv4-mapped IPv6 address, so the protocol is checked
    // too: such an address takes the IPv6 branch.
    if (isIPv4 && to.protocol() == QAbstractSocket::IPv4Protocol) {
        destination.v4.sin_family = AF_INET;
        destination.v4.sin_port = htons(port);
        destination.v4.sin_addr.s_addr = htonl(toIPv4);
        message.msg_name = &destination.v4;
        message.msg_namelen = sizeof(destination.v4);
        in_pktinfo info{};
        // On sending, ipi_spec_dst is the source address. The interface index stays 0, which
        // leaves the interface to routing.
        info.ipi_spec_dst.s_addr = htonl(from.toIPv4Address());
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(info));
        std::memcpy(CMSG_DATA(header), &info, sizeof(info));
        message.msg_controllen = CMSG_SPACE(sizeof(info));
    } else {
        destination.v6.sin6_family = AF_INET6;
        destination.v6.sin6_port = htons(port);
        const Q_IPV6ADDR toIPv6 = to.toIPv6Address();
        std::memcpy(&destination.v6.sin6_addr, &toIPv6, sizeof(toIPv6));
        // A link-local address is ambiguous without its interface, so the scope goes along.
        destination.v6.sin6_scope_id = scopeIndex(to);
        message.msg_name = &destination.v6;
        message.msg_namelen = sizeof(destination.v6);
        in6_pktinfo info{};
        const Q_IPV6ADDR fromIPv6 = from.toIPv6Address();
        std::memcpy(&info.ipi6_addr, &fromIPv6, sizeof(fromIPv6));
        header->cmsg_level = IPPROTO_IPV6;
        header->cmsg_type = IPV6_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(info));
        std::memcpy(CMSG_DATA(header), &info, sizeof(info));
        message.msg_controllen = CMSG_SPACE(sizeof(info));
    }
    // sendmsg() returns the bytes sent or -1, so an empty datagram's 0 is a success too.
    return ::sendmsg(int(socketDescriptor), &message, MSG_NOSIGNAL) >= 0;
}

} // namespace udp_datagram_processor_impl
