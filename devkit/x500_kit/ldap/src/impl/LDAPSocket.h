#pragma once

#include <QList>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>

namespace ldap_impl {

// The connection to a directory server. Bounds name lookup and TCP connect
// by a timer and logs what happens to it; a TLS peer is verified, and
// certificate errors fail the handshake.
class LDAPSocket : public QSslSocket
{
    Q_OBJECT

public:
    static constexpr int ConnectTimeout = 15000;
    // Octets read ahead of the client: the rest waits in the kernel.
    static constexpr qint64 ReadAheadSize = 1024 * 1024;

    explicit LDAPSocket(QObject *parent);
    ~LDAPSocket() override;

    // Also the path of connectToHostEncrypted.
    void connectToHost(const QString &hostName, quint16 port, QIODevice::OpenMode openMode,
                       QAbstractSocket::NetworkLayerProtocol protocol) override;
    using QSslSocket::connectToHost;

    // "host:port" as the client asked for it, also before and after the
    // connection.
    QString connectionName() const;

    // Lets a test run the connect timer short.
    void setConnectTimeout(int milliseconds) { m_connectTimer.setInterval(milliseconds); }

private:
    void onConnected();
    void onEncrypted();
    void onError(QAbstractSocket::SocketError error);
    void onSSLErrors(const QList<QSslError> &errors);
    void onConnectTimeout();
    void onStateChanged(QAbstractSocket::SocketState state);

    QTimer m_connectTimer;
    QString m_host;
    quint16 m_port = 0;
};

} // namespace ldap_impl
