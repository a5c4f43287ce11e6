/*
 * Holds one session's key, cipher and peer, and ties the memory of used vectors to the key. Audio
 * channel ids come from an atomic counter, so connections made on different threads draw different
 * ones.
 */
#include "UdpConnection.h"

#include <atomic>

namespace {

// Every server of the process draws from it, each on its own UDP thread.
std::atomic<qint32> nextUdpConnectionAudioChannelId{1};

} // namespace

UdpConnection::UdpConnection(qint64 userId, const QByteArray &userSessionId, const QByteArray &userSessionIdHash)
    : m_userId(userId)
    , m_userSessionId(userSessionId)
    , m_userSessionIdHash(userSessionIdHash)
    , m_audioChannelId(nextUdpConnectionAudioChannelId.fetch_add(1, std::memory_order_relaxed))
    , m_userIntercomSummary(userId, {}, {}, {}, {})
    , m_aesCrypt(AesCrypt::create())
{
    // The cipher neither adds nor strips filler bytes, so callers handle any filling themselves.
    m_aesCrypt.setPaddingEnabled(false);
}

void UdpConnection::setPeer(const QHostAddress &address, quint16 port, const QHostAddress &localAddress)
{
    m_peerAddress = address;
    m_peerPort = port;
    m_localAddress = localAddress;
}

void UdpConnection::setUdpCryptKey(const QByteArray &udpCryptKey)
{
    // Setting the same key again must keep the replay memory, or datagrams already taken under it
    // would be accepted twice.
    if (udpCryptKey == m_udpCryptKey)
        return;
    m_udpCryptKey = udpCryptKey;
    m_replayGuard.clear();
}

QByteArray UdpConnection::decrypt(const QByteArray &blob)
{
    return m_aesCrypt.decrypt(blob, m_udpCryptKey);
}

QByteArray UdpConnection::encrypt(const QByteArray &plain, const QByteArray &vector)
{
    return m_aesCrypt.encrypt(plain, m_udpCryptKey, vector);
}
