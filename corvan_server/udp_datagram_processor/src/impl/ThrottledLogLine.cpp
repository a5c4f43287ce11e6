/*
 * Rations a line by time and counts refusals.
 */
#include "ThrottledLogLine.h"

namespace udp_datagram_processor_impl {

bool ThrottledLogLine::take(qint64 nowInMillis, qint64 *leftOut)
{
    // With an interval of 1000 and a write at 0, 999 is refused, 1000 passes.
    if (m_hasWritten && nowInMillis - m_lastWrittenAt < m_intervalInMillis) {
        ++m_leftOut;
        return false;
    }
    m_hasWritten = true;
    m_lastWrittenAt = nowInMillis;
    *leftOut = m_leftOut;
    m_leftOut = 0;
    return true;
}

} // namespace udp_datagram_processor_impl
