/*
 * Owns the connection to the server and its life cycle: connecting, session setup, ready, closed,
 * and connecting again after a recoverable error. Each attempt gets a new QSslSocket with its own
 * line reader, and a SmtpSessionEstablisher that exists only between Connected and Ready. setState
 * is the one place where these objects are created and dropped, and it announces the change once
 * they are in place. Handlers that report a failure store m_error first, because the move to
 * Disconnected reads it.
 */
#include "SmtpSocket.h"

#include "SmtpLineReader.h"
#include "SmtpSessionEstablisher.h"
#include "SslErrorText.h"

#include <QDebug>
#include <QSslSocket>
#include <QTimer>

namespace email_kit_impl {

SmtpSocket::SmtpSocket(const SmtpClientConfig &config, QObject *parent)
    : QObject(parent)
    , m_config(config)
{
    // Waits for the event loop, so the creator can connect to stateChanged before the first
    // attempt begins.
    QTimer::singleShot(0, this, &SmtpSocket::reconnect);
}

SmtpSocket::~SmtpSocket()
{
    // Set before the state change, so that closing does not plan another attempt for an object
    // about to vanish.
    m_isBeingDestroyed = true;
    setState(Disconnected);
}

void SmtpSocket::send(const QByteArray &bytes)
{
    if (m_state == Ready)
        m_sslSocket->write(bytes);
}

void SmtpSocket::setState(State state)
{
    if (state == m_state)
        return;
    // Kept because closeConnection must know whether the session was ready, and m_state already
    // holds the new value by then.
    const State stateLeft = m_state;
    m_state = state;
    switch (state) {
    case Connecting:
        qInfo() << "Connecting to:" << hostAndPort();
        // The error of the last attempt stays readable through error() while disconnected and is
        // cleared only here.
        m_error = SmtpSocketError();
        openConnection();
        break;
    case Connected:
        qInfo() << "Connected to:" << hostAndPort();
        m_sessionEstablisher = new SmtpSessionEstablisher(this);
        connect(m_sessionEstablisher, &SmtpSessionEstablisher::stateChanged, this,
                &SmtpSocket::onSmtpSessionEstablisherStateChanged);
        break;
    case Ready:
        // From now on the reply lines belong to the mail being sent; an establisher still
        // listening would see them too.
        discardSessionEstablisher();
        break;
    case Disconnected:
        qInfo() << "Connection closed:" << hostAndPort();
        // Has to come before closeConnection, since it also cuts the establisher's connections to
        // the socket, which is null afterwards.
        discardSessionEstablisher();
        closeConnection(stateLeft);
        if (m_error.isRecoverable() && !m_isBeingDestroyed)
            QTimer::singleShot(ReconnectDelayMs, this, &SmtpSocket::reconnect);
        break;
    }
    emit stateChanged();
}

void SmtpSocket::openConnection()
{
    m_sslSocket = new QSslSocket(this);
    m_sslSocket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    connect(m_sslSocket, &QAbstractSocket::stateChanged, this, &SmtpSocket::onSocketStateChanged);
    connect(m_sslSocket, &QAbstractSocket::errorOccurred, this, &SmtpSocket::onSocketErrorOccured);
    connect(m_sslSocket, &QSslSocket::sslErrors, this, &SmtpSocket::onSocketSslErrorsOccured);
    // The reader is a child of the socket, so both are deleted together and it needs no cleanup of
    // its own.
    m_lineReader = new SmtpLineReader(m_sslSocket, m_sslSocket);
    connect(m_lineReader, &SmtpLineReader::ready, this, &SmtpSocket::onSmtpLine);
    // A previous session may have ended in the middle of a reply; its lines must not count against
    // the new one.
    m_replyLineCount = 0;
    m_sslSocket->connectToHost(m_config.m_host, m_config.m_port, QIODevice::ReadWrite,
                               QAbstractSocket::AnyIPProtocol);
}

void SmtpSocket::closeConnection(State stateLeft)
{
    if (!m_sslSocket)
        return;
    // QUIT is only sent on an orderly end of a ready session. After an error, or before
    // authentication has finished, the connection is closed without it.
    if (m_error.m_isNull && stateLeft == Ready) {
        m_sslSocket->write("QUIT\r\n");
        if (m_sslSocket->bytesToWrite() > 0)
            m_sslSocket->flush();
    }
    // Cut off before disconnectFromHost, whose state changes would otherwise come back into
    // onSocketStateChanged while the socket is being dropped.
    m_sslSocket->disconnect();
    // Lines still buffered in the reader belong to the closed session.
    m_lineReader->disconnect();
    m_sslSocket->disconnectFromHost();
    // Deleted later, since this often runs inside a signal of that very socket or its reader.
    m_sslSocket->deleteLater();
    m_sslSocket = nullptr;
    m_lineReader = nullptr;
}

void SmtpSocket::onSmtpLine(const SmtpLine &line)
{
    // A reply of 64 lines passes; a 65th line ends the session, even if it is the last one.
    if (++m_replyLineCount > MaxReplyLineCount) {
        qWarning() << "SMTP reply longer than" << MaxReplyLineCount << "lines";
        m_error = SmtpSocketError(SmtpSocketError::Server);
        setState(Disconnected);
        return;
    }
    // Reset before the line is passed on, so the count for the next reply starts at zero whatever
    // the receivers do.
    if (line.m_isLast)
        m_replyLineCount = 0;
    emit newSmtpLine(line);
}

void SmtpSocket::discardSessionEstablisher()
{
    if (!m_sessionEstablisher)
        return;
    m_sessionEstablisher->disconnect();
    disconnect(this, nullptr, m_sessionEstablisher, nullptr);
    // The establisher lives on until the event loop deletes it; a late encrypted signal must not
    // make it send EHLO in the meantime.
    if (m_sslSocket)
        m_sslSocket->disconnect(m_sessionEstablisher);
    m_sessionEstablisher->deleteLater();
    m_sessionEstablisher = nullptr;
}

void SmtpSocket::reconnect()
{
    // The delayed call is never cancelled, and the slot is public. When a connection is already
    // under way, the call does nothing.
    if (m_state == Disconnected)
        setState(Connecting);
}

void SmtpSocket::onSocketStateChanged(QAbstractSocket::SocketState socketState)
{
    if (socketState == QAbstractSocket::UnconnectedState) {
        // QSslSocket announces the state before it has taken the error over
        // from its inner socket; the error signal follows at once and is
        // handled first. A socket already closed and deleted is not asked.
        QSslSocket *socket = m_sslSocket;
        QTimer::singleShot(0, socket, [this, socket] {
            // The socket may have been dropped, and even replaced, before this runs; its end must
            // not close the newer connection.
            if (socket != m_sslSocket)
                return;
            m_error = SmtpSocketError::fromSocketError(socket->error());
            if (!m_error.m_isNull)
                qWarning() << "Socket Error:" << socket->error();
            setState(Disconnected);
        });
    } else if (socketState == QAbstractSocket::ConnectedState) {
        setState(Connected);
    }
}

void SmtpSocket::onSocketErrorOccured(QAbstractSocket::SocketError socketError)
{
    qWarning() << "Socket Error:" << socketError;
    m_error = SmtpSocketError::fromSocketError(socketError);
    setState(Disconnected);
}

void SmtpSocket::onSocketSslErrorsOccured(const QList<QSslError> &errors)
{
    // Not ignored: the handshake fails and the socket reports it as an error.
    qWarning().noquote() << "SSL Handshake failed:" << sslErrorsToString(errors);
}

void SmtpSocket::onSmtpSessionEstablisherStateChanged()
{
    // The setState calls below discard the establisher, so m_sessionEstablisher is null once they
    // return and must not be used after the switch.
    switch (m_sessionEstablisher->state()) {
    case SmtpSessionEstablisher::SessionReady:
        setState(Ready);
        break;
    case SmtpSessionEstablisher::AuthFailed:
        m_error = SmtpSocketError(SmtpSocketError::Authentication);
        setState(Disconnected);
        break;
    case SmtpSessionEstablisher::EncryptionUnavailable:
        m_error = SmtpSocketError(SmtpSocketError::Encryption);
        setState(Disconnected);
        break;
    case SmtpSessionEstablisher::ProtocolFailed:
        m_error = SmtpSocketError(SmtpSocketError::Server);
        setState(Disconnected);
        break;
    default:
        break;
    }
}

QString SmtpSocket::hostAndPort() const
{
    return m_config.m_host + QLatin1Char(':') + QString::number(m_config.m_port);
}

} // namespace email_kit_impl
