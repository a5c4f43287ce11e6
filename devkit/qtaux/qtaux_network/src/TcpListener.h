#pragma once

#include "HostPort.h"

#include <QList>
#include <QMutex>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include <memory>
#include <optional>
#include <vector>

class QSslSocket;
class QTcpSocket;
class QThread;

namespace qtaux_network_impl {
class TlsHandshaker;
}

// The one TCP port of the server. Each accepted connection is classified
// from its first 8 bytes: a TLS handshake is answered with the certificate
// and classified again inside TLS; the binary protocol is handed on only
// when encrypted, HTTP either way; everything else is closed. Handshakes
// run on the listener's own threads (HandshakeThreads at most), so their
// signatures never hold up the listener's thread. A listener that
// could not bind logs the failure and stays not listening (isListening(),
// errorString()); its owner decides what follows.
//
// Clients never take the process's last descriptors: while fewer than
// DescriptorHeadroom are left under the open-files limit, the listener
// pauses, so the database, the attachments, the health probe and the
// sanitizers can still open files, and the clients wait in the listen
// queue. An accept that fails all the same (no descriptor at all) pauses
// too. A paused listener looks again every AcceptRetryDelay ms and
// accepts once descriptors are free: it neither spins nor stops.
class TcpListener : public QTcpServer
{
    Q_OBJECT

public:
    static constexpr int AcceptRetryDelay = 200;
    static constexpr int DescriptorHeadroom = 32;
    static constexpr int HandshakeThreads = 4;
    // Input a connection buffers unread until the receiver of its protocol
    // sets its own bound: a client that sends ahead of its handshake and
    // classification waits in its own window, not in the server's memory.
    static constexpr qint64 ReadBufferSize = 65536;

    TcpListener(const HostPort &address, const QSslCertificate &certificate, const QSslKey &privateKey,
                QObject *parent = nullptr);
    ~TcpListener() override;

    // How long a connection may take to show its first 8 bytes (10000 ms
    // unless set); applies to connections accepted afterwards.
    void setProtocolTimeout(qint64 milliseconds);
    // Replaces the built-in list of refused peer IPv4 addresses.
    void setBlockedPeerAddresses(const QList<quint32> &addresses);
    // Whether a descriptor just opened is one of the last DescriptorHeadroom
    // under the open-files limit: whoever opened it for a client closes it.
    static bool isWithinDescriptorHeadroom(qintptr descriptor);

    Q_INVOKABLE void onIncomingConnection(QSslSocket *qSslSocket);
    Q_INVOKABLE void onIncomingConnectionProtocolResolved();

signals:
    // The socket has no parent: the receiver takes it over. No byte of it
    // has been read yet.
    void newDataFrameConnection(QTcpSocket *socket);
    void newHttpConnection(QTcpSocket *socket);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    bool isBlocked(quint32 address) const;
    void handshake(QSslSocket *socket);
    // From a handshake thread: an encrypted socket, to be classified here.
    void receiveEncrypted(QSslSocket *socket);
    void takeEncrypted();
    void onAcceptError(QAbstractSocket::SocketError error);
    // Pauses accepting and looks again later; the reason is logged once per shortage.
    void pauseForDescriptors(const QString &reason);
    void retryAccepting();

    QSslCertificate m_certificate;
    QSslKey m_privateKey;
    qint64 m_protocolTimeout;
    std::optional<std::vector<quint32>> m_blockedPeerAddresses;
    // QTcpServer's own default; no connection waits in its list here.
    static constexpr int MaxPendingConnections = 30;
    // Made on the first handshakes; a handshaker lives in its thread.
    std::vector<std::unique_ptr<QThread>> m_handshakeThreads;
    std::vector<qtaux_network_impl::TlsHandshaker *> m_handshakers;
    size_t m_nextHandshaker = 0;
    // Encrypted and living in this thread, not yet taken: owned here, so a
    // listener that goes before its thread takes them closes them.
    QMutex m_encryptedMutex;
    std::vector<QSslSocket *> m_encrypted;
    bool m_isPaused = false;
    // Pauses since the listener last accepted freely.
    qint64 m_pauses = 0;
};
