#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QObject>

class UdpConnection;

namespace udp_datagram_processor_impl {

// The UDP connections, one per user session, found by user, by session id
// and by session id hash. Owns them; UDP thread only.
class UdpConnectionPool : public QObject
{
public:
    explicit UdpConnectionPool(QObject *parent);
    ~UdpConnectionPool() override;

    // Null, logged, when the session has a connection already.
    UdpConnection *createUdpConnection(qint64 userId, const QByteArray &userSessionId,
                                       const QByteArray &userSessionIdHash);
    // False, logged, when the session has none.
    bool deleteUdpConnectionByUserSessionId(const QByteArray &userSessionId);

    UdpConnection *udpConnectionByUserSessionId(const QByteArray &userSessionId) const;
    UdpConnection *udpConnectionByUserSessionIdHash(const QByteArray &userSessionIdHash) const;
    // Most recently created first.
    QList<UdpConnection *> udpConnectionsByUserId(qint64 userId) const;
    qsizetype size() const { return m_udpConnectionByUserSessionId.size(); }

private:
    QMultiHash<qint64, UdpConnection *> m_udpConnectionsByUserId;
    QHash<QByteArray, UdpConnection *> m_udpConnectionByUserSessionId;
    QHash<QByteArray, UdpConnection *> m_udpConnectionByUserSessionIdHash;
};

} // namespace udp_datagram_processor_impl
