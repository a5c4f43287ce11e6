#pragma once

#include "AesCrypt.h"
#include "UdpReplayGuard.h"
#include "UserIntercomSummary.h"

#include <QByteArray>
#include <QHostAddress>

// What the UDP thread knows of one user session: whose datagrams a session
// id hash names, the key that opens and seals them, where the session's
// audio goes and which rooms it talks to and listens to. Owned by the
// connection pool; UDP thread only.
class UdpConnection
{
public:
    // Takes the next audio channel id of the process.
    UdpConnection(qint64 userId, const QByteArray &userSessionId, const QByteArray &userSessionIdHash);

    qint64 userId() const { return m_userId; }
    const QByteArray &userSessionId() const { return m_userSessionId; }
    const QByteArray &userSessionIdHash() const { return m_userSessionIdHash; }
    qint32 audioChannelId() const { return m_audioChannelId; }
    const UserIntercomSummary &userIntercomSummary() const { return m_userIntercomSummary; }
    bool isVoiceEchoEnabled() const { return m_isVoiceEchoEnabled; }
    // Null until a datagram proved the session.
    const QHostAddress &peerAddress() const { return m_peerAddress; }
    quint16 peerPort() const { return m_peerPort; }
    // The server's address that the session's last proven datagram reached;
    // its datagrams leave from there, so a client that expects its answers
    // from the address it wrote to gets them from that address.
    const QHostAddress &localAddress() const { return m_localAddress; }
    const QByteArray &udpCryptKey() const { return m_udpCryptKey; }

    void setPeer(const QHostAddress &address, quint16 port, const QHostAddress &localAddress);
    // A new key forgets the vectors of the old one, whose datagrams no
    // longer open.
    void setUdpCryptKey(const QByteArray &udpCryptKey);
    void setVoiceEchoEnabled(bool isVoiceEchoEnabled) { m_isVoiceEchoEnabled = isVoiceEchoEnabled; }
    void setUserIntercomSummary(const UserIntercomSummary &summary) { m_userIntercomSummary = summary; }

    // Empty on any failure, which the cipher logs.
    QByteArray decrypt(const QByteArray &blob);
    // Sealed with the given 16-byte vector, which must be new.
    QByteArray encrypt(const QByteArray &plain, const QByteArray &vector);
    // False when a datagram sealed with this vector was taken before under
    // the current key; call only for datagrams that proved the session.
    bool takeVector(const QByteArray &vector) { return m_replayGuard.take(vector); }

private:
    const qint64 m_userId;
    const QByteArray m_userSessionId;
    const QByteArray m_userSessionIdHash;
    const qint32 m_audioChannelId;
    UserIntercomSummary m_userIntercomSummary;
    bool m_isVoiceEchoEnabled = false;
    QHostAddress m_peerAddress;
    quint16 m_peerPort = 0;
    QHostAddress m_localAddress;
    QByteArray m_udpCryptKey;
    AesCrypt m_aesCrypt;
    udp_datagram_processor_impl::UdpReplayGuard m_replayGuard;
};
