#include "TcpListener.h"

#include "Ipv4Address.h"
#include "SslSocketLogger.h"
#include "TcpSocketProtocolResolver.h"

#include <QDebug>
#include <QSslSocket>

#include <algorithm>

using qtaux_network_impl::TcpSocketProtocolResolver;

namespace {

// Documentation-only networks, so the built-in list refuses nobody real.
const char *const BlockedPeerAddressTexts[] = {"192.0.2.1", "198.51.100.1"};

std::vector<quint32> sortedUnique(std::vector<quint32> addresses)
{
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    return addresses;
}

const std::vector<quint32> &blockedPeerAddresses()
{
    static const std::vector<quint32> addresses = [] {
        std::vector<quint32> parsed;
        for (const char *text : BlockedPeerAddressTexts) {
            const auto [valid, address] = ipv4AddressFromString(QString::fromLatin1(text));
            if (valid)
                parsed.push_back(address);
        }
        return sortedUnique(std::move(parsed));
    }();
    return addresses;
}

} // namespace

TcpListener::TcpListener(const HostPort &address, const QSslCertificate &certificate, const QSslKey &privateKey,
                         QObject *parent)
    : QTcpServer(parent)
    , m_certificate(certificate)
    , m_privateKey(privateKey)
    , m_protocolTimeout(TcpSocketProtocolResolver::DefaultTimeout)
{
    qDebug().noquote() << "Preparing TcpListener, address: " << address.toHostPortString() << "...";
    if (listen(QHostAddress(address.m_host), address.m_port)) {
        qDebug().noquote() << "TcpListener is waiting for incoming connections, address: "
                           << HostPort(serverAddress().toString(), serverPort()).toHostPortString() << "...";
    } else {
        qCritical().noquote() << "Error in TcpListener, address: " << address.toHostPortString()
                              << ", error: " << errorString();
    }
}

TcpListener::~TcpListener() = default;

void TcpListener::setProtocolTimeout(qint64 milliseconds)
{
    m_protocolTimeout = milliseconds;
}

void TcpListener::setBlockedPeerAddresses(const QList<quint32> &addresses)
{
    m_blockedPeerAddresses = sortedUnique(std::vector<quint32>(addresses.cbegin(), addresses.cend()));
}

void TcpListener::incomingConnection(qintptr socketDescriptor)
{
    auto *socket = new QSslSocket();
    new SslSocketLogger(socket);
    if (!socket->setSocketDescriptor(socketDescriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
        qCritical() << "Failed to call QSslSocket::setSocketDescriptor(), socket descriptor: " << socketDescriptor;
        socket->deleteLater();
        return;
    }
    bool isIpv4 = false;
    quint32 peerAddress = socket->peerAddress().toIPv4Address(&isIpv4);
    if (!isIpv4)
        peerAddress = 0;
    if (isBlocked(peerAddress)) {
        qDebug() << "Blocked:" << ipv4AddressToString(peerAddress);
        socket->deleteLater();
        return;
    }
    onIncomingConnection(socket);
}

void TcpListener::onIncomingConnection(QSslSocket *qSslSocket)
{
    auto *resolver = new TcpSocketProtocolResolver(qSslSocket, this, m_protocolTimeout);
    connect(resolver, &TcpSocketProtocolResolver::resolved, this, &TcpListener::onIncomingConnectionProtocolResolved);
}

void TcpListener::onIncomingConnectionProtocolResolved()
{
    auto *resolver = qobject_cast<TcpSocketProtocolResolver *>(sender());
    if (!resolver)
        return;
    QSslSocket *socket = resolver->takeSocket();
    resolver->deleteLater();
    if (!socket)
        return;

    switch (resolver->protocol()) {
    case TcpSocketProtocolResolver::DataFrameProtocol:
        if (socket->isEncrypted()) {
            emit newDataFrameConnection(socket);
            return;
        }
        qCritical() << "DataFrame protocol on non-encrypted socket is not supported " << socket->peerAddress().toString();
        break;
    case TcpSocketProtocolResolver::HttpProtocol:
        emit newHttpConnection(socket);
        return;
    case TcpSocketProtocolResolver::SslHandshake:
        if (socket->isEncrypted()) {
            qCritical() << "Trying to initiate SSL-Handshake on already encrypted socket, aborting connection...";
            break;
        }
        if (m_certificate.isNull() || m_privateKey.isNull()) {
            qCritical() << "Failed to initiate SSL-Handshake, m_certificate or/and m_privateKey are NULLs";
            break;
        }
        socket->setPrivateKey(m_privateKey);
        socket->setLocalCertificate(m_certificate);
        socket->startServerEncryption();
        onIncomingConnection(socket);
        return;
    case TcpSocketProtocolResolver::NotYetKnown:
    case TcpSocketProtocolResolver::UnknownProtocol:
        qCritical() << "Unknown protocol on " << socket->peerAddress().toString();
        break;
    }
    socket->deleteLater();
}

bool TcpListener::isBlocked(quint32 address) const
{
    const std::vector<quint32> &addresses =
        m_blockedPeerAddresses ? *m_blockedPeerAddresses : blockedPeerAddresses();
    return std::binary_search(addresses.cbegin(), addresses.cend(), address);
}
