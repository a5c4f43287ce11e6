#pragma once

#include "client_server_protocol/NetworkMessage.h"

#include "AesCrypt.h"
#include "ArgList.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>

#include <memory>

// A client's UDP side of one session: writes datagrams the way clients do,
// byte by byte after the layout rather than through the list class, and
// opens the server's datagrams with the session's key. Waits by running the
// caller's event loop, so a server in the same thread keeps working. Links
// client_server_protocol, qtaux_network and Qt6::Network.
class UdpTestClient
{
public:
    static constexpr int Wait = 20000;

    UdpTestClient(const QByteArray &userSessionId, const QByteArray &udpCryptKey,
                  const QHostAddress &localAddress = QHostAddress::LocalHost)
        : m_userSessionId(userSessionId)
        , m_udpCryptKey(udpCryptKey)
        , m_aesCrypt(AesCrypt::create())
    {
        // Not shared, so that no server's port can share it either.
        if (!m_socket.bind(localAddress, 0, QAbstractSocket::DontShareAddress))
            qFatal("The UDP test client cannot bind");
    }

    const QByteArray &userSessionId() const { return m_userSessionId; }
    QByteArray userSessionIdHash() const
    {
        return client_server_protocol::NetworkMessage::userSessionIdHash(m_userSessionId);
    }
    const QByteArray &udpCryptKey() const { return m_udpCryptKey; }
    void setUdpCryptKey(const QByteArray &udpCryptKey) { m_udpCryptKey = udpCryptKey; }
    QUdpSocket &socket() { return m_socket; }

    // One ByteArray item: tag 24, little-endian length, the bytes.
    static QByteArray byteArrayItem(const QByteArray &bytes)
    {
        QByteArray item(5, Qt::Uninitialized);
        item[0] = 24;
        qToLittleEndian<qint32>(qint32(bytes.size()), item.data() + 1);
        return item + bytes;
    }
    // The inner list: the session id, then the message.
    QByteArray innerList(const QByteArray &messageBytes) const
    {
        return byteArrayItem(m_userSessionId) + byteArrayItem(messageBytes);
    }
    QByteArray seal(const QByteArray &plain, const QByteArray &key)
    {
        return m_aesCrypt.encrypt(plain, key);
    }
    // [hash, sealed inner list]: 84 bytes more than the message.
    QByteArray datagramOf(const client_server_protocol::NetworkMessage &message)
    {
        return byteArrayItem(userSessionIdHash())
               + byteArrayItem(seal(innerList(message.toByteArray(false)), m_udpCryptKey));
    }

    void send(const QByteArray &datagram, quint16 port, const QHostAddress &to = QHostAddress::LocalHost)
    {
        m_socket.writeDatagram(datagram, to, port);
    }
    void send(const client_server_protocol::NetworkMessage &message, quint16 port,
              const QHostAddress &to = QHostAddress::LocalHost)
    {
        send(datagramOf(message), port, to);
    }

    // The next datagram, or an invalid one after the wait.
    QNetworkDatagram receive(int wait = Wait)
    {
        QDeadlineTimer deadline(wait);
        while (!m_socket.hasPendingDatagrams() && !deadline.hasExpired()) {
            m_socket.waitForReadyRead(1);
            QCoreApplication::processEvents();
        }
        return m_socket.hasPendingDatagrams() ? m_socket.receiveDatagram(-1) : QNetworkDatagram();
    }

    // The message of a server datagram (the sealed inner list alone),
    // which must name this session; null otherwise.
    std::unique_ptr<client_server_protocol::NetworkMessage> open(const QByteArray &datagram)
    {
        ArgList inner;
        QByteArray userSessionId;
        QByteArray messageBytes;
        if (!ArgList::fromByteArray(m_aesCrypt.decrypt(datagram, m_udpCryptKey), &inner)
            || !inner.getByteArray(0, &userSessionId) || userSessionId != m_userSessionId
            || !inner.getByteArray(1, &messageBytes))
            return nullptr;
        return std::unique_ptr<client_server_protocol::NetworkMessage>(
            client_server_protocol::NetworkMessage::createFromByteArray(messageBytes));
    }
    // The next server datagram's message; null after the wait.
    std::unique_ptr<client_server_protocol::NetworkMessage> receiveMessage(int wait = Wait)
    {
        const QNetworkDatagram datagram = receive(wait);
        return datagram.isValid() ? open(datagram.data()) : nullptr;
    }

private:
    QByteArray m_userSessionId;
    QByteArray m_udpCryptKey;
    AesCrypt m_aesCrypt;
    QUdpSocket m_socket;
};
