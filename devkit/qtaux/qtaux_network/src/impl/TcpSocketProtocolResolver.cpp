/*
 * Decides from the first bytes of a connected socket which protocol its peer speaks, then lets the
 * owner take the socket over. The constructor tries once and otherwise waits for readyRead, with a
 * timer to bound the wait. Deleting the resolver deletes a socket it still holds, so the owner
 * calls takeSocket() once resolved() arrives.
 */
#include "TcpSocketProtocolResolver.h"

#include "DataFrameReader.h"
#include "GreenTimer.h"

#include <QTimer>

namespace qtaux_network_impl {

namespace {

const QList<QByteArray> &httpMethods()
{
    static const QList<QByteArray> methods{"GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE",
                                           "PATCH"};
    return methods;
}

} // namespace

TcpSocketProtocolResolver::TcpSocketProtocolResolver(QSslSocket *socket, QObject *parent, qint64 timeout)
    : QObject(parent)
    , m_socket(socket)
{
    if (tryResolveProtocol())
        return;
    connect(socket, &QObject::destroyed, this, &QObject::deleteLater);
    connect(socket, &QAbstractSocket::disconnected, this, &QObject::deleteLater);
    connect(socket, &QIODevice::readyRead, this, &TcpSocketProtocolResolver::tryResolveProtocol);
    auto *timer = new GreenTimer(this);
    timer->setInterval(timeout);
    timer->setSingleShot(true);
    connect(timer, &GreenTimer::timeout, this, &QObject::deleteLater);
    connect(timer, &GreenTimer::timeout, timer, &QObject::deleteLater);
    timer->start();
}

TcpSocketProtocolResolver::~TcpSocketProtocolResolver()
{
    if (m_socket) {
        // Disconnected first, so that the closing socket does not signal an object under
        // destruction.
        disconnect(m_socket, nullptr, this, nullptr);
        delete m_socket.data();
    }
}

bool TcpSocketProtocolResolver::tryResolveProtocol()
{
    if (m_protocol != NotYetKnown)
        return true;
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        m_protocol = detectProtocol(m_socket);
        if (m_protocol == NotYetKnown)
            return false;
        // From here the peer's leaving no longer deletes the resolver, though a running timer
        // still does.
        disconnect(m_socket, nullptr, this, nullptr);
        // The owner connects to resolved() after construction, which may
        // already have decided.
        QTimer::singleShot(0, this, &TcpSocketProtocolResolver::resolved);
        return true;
    }
    deleteLater();
    return true;
}

TcpSocketProtocolResolver::Protocol TcpSocketProtocolResolver::detectProtocol(QSslSocket *socket)
{
    const QByteArray head = socket->peek(PeekSize);
    if (head.size() < PeekSize)
        return NotYetKnown;
    // A TLS record starts with type 0x16 and has a 5-byte header; byte 5 is the handshake type, 1
    // for a ClientHello.
    if (head[0] == 0x16 && head[5] == 0x01)
        return SslHandshake;
    if (QByteArrayView(head) == QByteArrayView(DataFrameReader::Signature, DataFrameReader::SignatureSize))
        return DataFrameProtocol;
    // The longest names have 7 letters, so the 8 peeked bytes have room for each.
    for (const QByteArray &method : httpMethods()) {
        if (head.startsWith(method))
            return HttpProtocol;
    }
    return UnknownProtocol;
}

QSslSocket *TcpSocketProtocolResolver::takeSocket()
{
    QSslSocket *socket = m_socket.data();
    m_socket.clear();
    return socket;
}

} // namespace qtaux_network_impl
