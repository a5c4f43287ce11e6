/*
 * Finds repeated vectors through a set, while a list used as a ring bounds how many are
 * remembered.
 */
#include "UdpReplayGuard.h"

#include <QtEndian>

namespace udp_datagram_processor_impl {

bool UdpReplayGuard::take(const QByteArray &vector)
{
    if (vector.size() < qsizetype(sizeof(quint64)))
        return false;
    const quint64 key = qFromUnaligned<quint64>(vector.constData());
    if (m_seen.contains(key))
        return false;
    if (m_order.size() < RememberedVectors) {
        m_order.append(key);
    } else {
        // The list is full and m_next marks its oldest key: the 8193rd vector replaces slot 0, the
        // next one slot 1.
        m_seen.remove(m_order.at(m_next));
        m_order[m_next] = key;
        m_next = (m_next + 1) % RememberedVectors;
    }
    m_seen.insert(key);
    return true;
}

void UdpReplayGuard::clear()
{
    m_seen.clear();
    m_order.clear();
    m_next = 0;
}

} // namespace udp_datagram_processor_impl
