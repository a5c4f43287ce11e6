/*
 * Wires the socket's own signals to its handlers, which log the connection's progress and
 * failures, and keeps one timer in step with the socket's state. State changes start and stop the
 * timer; when it fires, the timeout is reported as an ordinary socket error and so takes the same
 * path as others. Host and port are recorded at each connect for the log lines.
 */
#include "LDAPSocket.h"

#include <QDebug>

namespace ldap_impl {

LDAPSocket::LDAPSocket(QObject *parent) : QSslSocket(parent)
{
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(ConnectTimeout);
    setReadBufferSize(ReadAheadSize);
    QObject::connect(this, &QSslSocket::connected, this, &LDAPSocket::onConnected);
    QObject::connect(this, &QSslSocket::encrypted, this, &LDAPSocket::onEncrypted);
    QObject::connect(this, &QSslSocket::errorOccurred, this, &LDAPSocket::onError);
    QObject::connect(this, &QSslSocket::sslErrors, this, &LDAPSocket::onSSLErrors);
    QObject::connect(&m_connectTimer, &QTimer::timeout, this, &LDAPSocket::onConnectTimeout);
    QObject::connect(this, &QSslSocket::stateChanged, this, &LDAPSocket::onStateChanged);
}

LDAPSocket::~LDAPSocket()
{
    // The base class still signals while it closes the connection.
    QObject::disconnect(this, nullptr, this, nullptr);
}

void LDAPSocket::connectToHost(const QString &hostName, quint16 port, QIODevice::OpenMode openMode,
                               QAbstractSocket::NetworkLayerProtocol protocol)
{
    // Set before the base call, since that call can already emit signals whose handlers log
    // connectionName().
    m_host = hostName;
    m_port = port;
    QSslSocket::connectToHost(hostName, port, openMode, protocol);
}

QString LDAPSocket::connectionName() const
{
    return m_host + QLatin1Char(':') + QString::number(m_port);
}

void LDAPSocket::onConnected()
{
    qInfo() << "Connected to: " << connectionName();
}

void LDAPSocket::onEncrypted()
{
    qInfo() << "Encrypted connection: " << connectionName();
}

void LDAPSocket::onError(QAbstractSocket::SocketError)
{
    qCritical() << "Error " << errorString() << ", connection: " << connectionName();
}

void LDAPSocket::onSSLErrors(const QList<QSslError> &errors)
{
    // Not ignored: a directory client hands users' passwords to its peer.
    qWarning() << "Refused SSL Errors: " << errors << ", connection: " << connectionName();
}

void LDAPSocket::onConnectTimeout()
{
    // Error and text are set before the signal, since onError logs errorString() as it stands at
    // that moment.
    setSocketError(QAbstractSocket::SocketTimeoutError);
    setErrorString(QStringLiteral("The socket operation timed out."));
    emit errorOccurred(QAbstractSocket::SocketTimeoutError);
}

void LDAPSocket::onStateChanged(QAbstractSocket::SocketState state)
{
    if (state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState) {
        // Lookup and connect share one interval, as a running timer is not restarted: a lookup of
        // 5 s leaves 10 s of the default 15 s for the connect.
        if (!m_connectTimer.isActive())
            m_connectTimer.start();
    } else if (m_connectTimer.isActive()) {
        m_connectTimer.stop();
    }
}

} // namespace ldap_impl
