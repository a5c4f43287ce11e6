#pragma once

#include "HostPort.h"

#include <QAbstractSocket>
#include <QAuthenticator>
#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QSslError>
#include <QTimer>

class QSslSocket;

namespace corvan_server_control_executor_impl {

// The one TLS connection to the control server: renews its socket 1 to 5
// seconds after every failure, forever, cuts the received bytes into frame
// payloads and frames what it sends. Knows nothing of the messages inside.
// The control server must show a certificate that the default TLS
// configuration trusts, issued for the configured host, within
// HandshakeTimeoutMs of the start, or the socket is renewed.
class ClientConnection : public QObject
{
    Q_OBJECT

public:
    // Largest payload of a received frame.
    static constexpr qint32 MaxDataLength = 8388608;
    // From the start of a socket to its encrypted connection: a peer that
    // takes the connection and never ends the handshake reports no error.
    static constexpr int HandshakeTimeoutMs = 30000;
    // Bytes the socket may hold for the peer beyond what the system takes;
    // past it the connection is renewed. Our frames are small answers and
    // pings.
    static constexpr qint64 MaxBytesToWrite = 1024 * 1024;

    explicit ClientConnection(const HostPort &serverHostPort);
    ~ClientConnection() override;

    // The delay in seconds, 1 to 5, for a 32-bit random number.
    static int reconnectDelaySeconds(quint32 random);

public slots:
    void start();
    // Drops the socket without opening another until the next start.
    void stop();
    // Dropped, with a log line, unless the socket is connected.
    void sendToServer(const QByteArray &message);

signals:
    void connectedToServer();
    void disconnectedFromServer();
    void incomingMessage(const QByteArray &message);

private slots:
    void onSocketSslErrors(const QList<QSslError> &errors);
    void onSocketConnected();
    void onSocketDisconnected();
    void onSocketError(QAbstractSocket::SocketError error);
    void onSocketHostFound();
    void onSocketProxyAuthenticationRequired(const QNetworkProxy &proxy, QAuthenticator *authenticator);
    void onSocketStateChanged(QAbstractSocket::SocketState state);
    void onSocketReadyRead();
    void renewSocket();
    void flushOutBuffer();
    void onHandshakeTimeout();

private:
    void dropSocket();
    void reconnectToServerWithDelay();

    HostPort m_serverHostPort;
    QSslSocket *m_socket = nullptr;
    QByteArray m_inBuffer;
    QByteArray m_outBuffer;
    bool m_isReconnectPending = false;
    // Single shot; its object name is "reconnectTimer".
    QTimer m_reconnectTimer;
    // Single shot, runs while a socket is not yet encrypted; its object
    // name is "handshakeTimer".
    QTimer m_handshakeTimer;
};

} // namespace corvan_server_control_executor_impl
