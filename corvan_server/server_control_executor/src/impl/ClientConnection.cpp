#include "ClientConnection.h"

#include "DataFrameReader.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QSslSocket>

#include <utility>

namespace corvan_server_control_executor_impl {

namespace {

constexpr int ClientConnectionFlushRetryMs = 100;

} // namespace

ClientConnection::ClientConnection(const HostPort &serverHostPort)
    : m_serverHostPort(serverHostPort)
    , m_reconnectTimer(this)
    , m_handshakeTimer(this)
{
    m_reconnectTimer.setObjectName(QStringLiteral("reconnectTimer"));
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &ClientConnection::renewSocket);
    m_handshakeTimer.setObjectName(QStringLiteral("handshakeTimer"));
    m_handshakeTimer.setSingleShot(true);
    connect(&m_handshakeTimer, &QTimer::timeout, this, &ClientConnection::onHandshakeTimeout);
}

ClientConnection::~ClientConnection()
{
    // The socket is a child; without its signals it reports nothing to a
    // half-destroyed connection.
    if (m_socket)
        m_socket->disconnect(this);
}

int ClientConnection::reconnectDelaySeconds(quint32 random)
{
    return 1 + int((quint64(random) * 5) >> 32);
}

void ClientConnection::start()
{
    renewSocket();
}

void ClientConnection::stop()
{
    m_isReconnectPending = false;
    m_reconnectTimer.stop();
    m_inBuffer.clear();
    dropSocket();
}

void ClientConnection::dropSocket()
{
    m_handshakeTimer.stop();
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    m_socket->deleteLater();
    m_socket = nullptr;
}

void ClientConnection::renewSocket()
{
    m_isReconnectPending = false;
    m_reconnectTimer.stop();
    m_inBuffer.clear();
    dropSocket();
    if (!m_serverHostPort.isValid()) {
        qCritical() << "Wrong params provided: m_serverHostPort=" << m_serverHostPort.toString();
        return;
    }
    m_socket = new QSslSocket(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Connected before the connection starts: a failure that Qt reports at
    // once would otherwise go unheard and end the retries.
    connect(m_socket, &QSslSocket::sslErrors, this, &ClientConnection::onSocketSslErrors);
    connect(m_socket, &QSslSocket::connected, this, &ClientConnection::onSocketConnected);
    connect(m_socket, &QSslSocket::disconnected, this, &ClientConnection::onSocketDisconnected);
    connect(m_socket, &QSslSocket::errorOccurred, this, &ClientConnection::onSocketError);
    connect(m_socket, &QSslSocket::hostFound, this, &ClientConnection::onSocketHostFound);
    connect(m_socket, &QSslSocket::proxyAuthenticationRequired, this,
            &ClientConnection::onSocketProxyAuthenticationRequired);
    connect(m_socket, &QSslSocket::stateChanged, this, &ClientConnection::onSocketStateChanged);
    connect(m_socket, &QSslSocket::readyRead, this, &ClientConnection::onSocketReadyRead);
    connect(m_socket, &QSslSocket::encrypted, &m_handshakeTimer, qOverload<>(&QTimer::stop));
    m_handshakeTimer.start(HandshakeTimeoutMs);
    qDebug() << "Connecting to: " << m_serverHostPort.toHostPortString();
    // The default configuration verifies the certificate against the
    // configured host name.
    m_socket->connectToHostEncrypted(m_serverHostPort.m_host, m_serverHostPort.m_port, QIODevice::ReadWrite,
                                     QAbstractSocket::AnyIPProtocol);
}

void ClientConnection::onSocketSslErrors(const QList<QSslError> &errors)
{
    // Not ignored: the handshake fails and the connection is renewed.
    for (const QSslError &error : errors)
        qWarning() << "Control server certificate refused:" << error.errorString();
}

void ClientConnection::onSocketConnected()
{
    qDebug() << "Socket Connected to: " << m_serverHostPort.toHostPortString();
    emit connectedToServer();
}

void ClientConnection::onSocketDisconnected()
{
    qDebug() << "Socket disconnected.";
    emit disconnectedFromServer();
    reconnectToServerWithDelay();
}

void ClientConnection::onSocketError(QAbstractSocket::SocketError error)
{
    qDebug() << "Socket Error:" << error;
    reconnectToServerWithDelay();
}

void ClientConnection::onSocketHostFound()
{
    qDebug() << "Host found";
}

void ClientConnection::onSocketProxyAuthenticationRequired(const QNetworkProxy &, QAuthenticator *)
{
    qDebug() << "Proxy authentication required";
}

void ClientConnection::onSocketStateChanged(QAbstractSocket::SocketState state)
{
    qDebug() << "Socket state changed to" << state;
}

void ClientConnection::reconnectToServerWithDelay()
{
    // An error and a disconnection of one failure make one renewal.
    if (m_isReconnectPending)
        return;
    m_isReconnectPending = true;
    m_handshakeTimer.stop();
    const int delay = reconnectDelaySeconds(QRandomGenerator::global()->generate());
    qDebug() << "Next connection attempt will occur in ~" << delay << " seconds.";
    m_reconnectTimer.start(delay * 1000);
}

void ClientConnection::onHandshakeTimeout()
{
    if (!m_socket)
        return;
    qWarning() << "Control server connection not encrypted within" << HandshakeTimeoutMs << "ms, given up";
    m_socket->abort();
    reconnectToServerWithDelay();
}

void ClientConnection::onSocketReadyRead()
{
    if (!m_socket) {
        qCritical() << "m_socket is nullptr";
        return;
    }
    QSslSocket *const socket = m_socket;
    m_inBuffer += socket->readAll();
    // Cut from a buffer of its own, so a receiver that renews or stops the
    // connection cannot pull the bytes from under the reader. A socket given
    // up meanwhile, as one that takes no more answers, ends the reading: its
    // requests could not be answered.
    QByteArray buffer = std::exchange(m_inBuffer, {});
    {
        DataFrameReader reader(&buffer, MaxDataLength);
        for (DataFrame frame = reader.next();
             !frame.isNull() && m_socket == socket && socket->state() == QAbstractSocket::ConnectedState;
             frame = reader.next())
            emit incomingMessage(frame.payload());
    }
    if (m_socket == socket)
        m_inBuffer = std::move(buffer);
}

void ClientConnection::sendToServer(const QByteArray &message)
{
    if (!m_socket) {
        qCritical() << "m_socket is nullptr";
        return;
    }
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        qCritical() << "m_socket is not connected";
        return;
    }
    m_outBuffer += DataFrame(message).toByteArray();
    flushOutBuffer();
}

void ClientConnection::flushOutBuffer()
{
    if (!m_socket)
        return;
    const qint64 written = m_socket->write(m_outBuffer);
    if (written < 0) {
        qCritical() << "m_socket write error";
        m_outBuffer.clear();
        // A socket that cannot be written is given up like a failed one,
        // so the connection comes back.
        m_socket->abort();
        reconnectToServerWithDelay();
        return;
    }
    m_outBuffer.remove(0, written);
    // The socket takes every byte and holds what the peer has not read: a
    // control server that asks on without reading the answers would have
    // them held without end.
    const qint64 waiting = m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite();
    if (waiting > MaxBytesToWrite) {
        qWarning() << "Control server reads none of the" << waiting << "bytes waiting for it, connection given up";
        m_outBuffer.clear();
        m_socket->abort();
        reconnectToServerWithDelay();
        return;
    }
    if (!m_outBuffer.isEmpty())
        QTimer::singleShot(ClientConnectionFlushRetryMs, this, &ClientConnection::flushOutBuffer);
}

} // namespace corvan_server_control_executor_impl
