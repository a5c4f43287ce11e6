#pragma once

#include <QObject>
#include <QPointer>
#include <QSslSocket>

namespace qtaux_network_impl {

// Tells from the first 8 bytes of a connection, without consuming them, what
// it speaks. Gives up (and closes the socket) when the bytes do not arrive in
// time or the peer leaves; it always ends by deleting itself later.
class TcpSocketProtocolResolver : public QObject
{
    Q_OBJECT

public:
    enum Protocol {
        NotYetKnown = 0,
        DataFrameProtocol = 1,
        HttpProtocol = 2,
        SslHandshake = 3,
        UnknownProtocol = 4,
    };
    Q_ENUM(Protocol)

    static constexpr qint64 DefaultTimeout = 10000;
    static constexpr qint64 PeekSize = 8;

    TcpSocketProtocolResolver(QSslSocket *socket, QObject *parent, qint64 timeout = DefaultTimeout);
    // Closes a socket it still holds.
    ~TcpSocketProtocolResolver() override;

    // True when decided, or when the resolver gave up.
    Q_INVOKABLE bool tryResolveProtocol();
    static Protocol detectProtocol(QSslSocket *socket);

    Protocol protocol() const { return m_protocol; }
    // Hands the socket over; nullptr when it no longer exists.
    QSslSocket *takeSocket();

signals:
    // Emitted on a later turn of the event loop than the decision.
    void resolved();

private:
    QPointer<QSslSocket> m_socket;
    Protocol m_protocol = NotYetKnown;
};

} // namespace qtaux_network_impl
