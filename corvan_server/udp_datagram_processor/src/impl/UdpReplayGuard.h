#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>

namespace udp_datagram_processor_impl {

// Remembers the initialisation vectors of a session's last proven
// datagrams under its current key. A client draws a fresh vector for every
// datagram, so a vector seen before is a copy: one caught on the way and
// sent again, from anywhere, would otherwise move the session's audio to
// the sender's address and play its frame to the room a second time.
class UdpReplayGuard
{
public:
    // Enough for every ping of a listening session during the key's hour,
    // and minutes of audio frames; bounded, as a session fills it itself.
    static constexpr int RememberedVectors = 8192;

    // True, and the vector remembered, the first time; false for a vector
    // remembered already.
    bool take(const QByteArray &vector);
    void clear();

private:
    // The first 8 of the 16 random bytes tell datagrams apart well enough.
    QSet<quint64> m_seen;
    // In the order taken; the oldest is forgotten first.
    QList<quint64> m_order;
    qsizetype m_next = 0;
};

} // namespace udp_datagram_processor_impl
