#pragma once

#include <QtGlobal>

namespace udp_datagram_processor_impl {

// Decides whether a line that anyone on the network can cause is written
// now: at most one per interval, and the next one written tells how many
// were left out meanwhile.
class ThrottledLogLine
{
public:
    explicit ThrottledLogLine(qint64 intervalInMillis) : m_intervalInMillis(intervalInMillis) {}

    // True when the line is to be written at nowInMillis (a steady clock);
    // then *leftOut is the number of lines left out since the last one.
    bool take(qint64 nowInMillis, qint64 *leftOut);

private:
    const qint64 m_intervalInMillis;
    bool m_hasWritten = false;
    qint64 m_lastWrittenAt = 0;
    qint64 m_leftOut = 0;
};

} // namespace udp_datagram_processor_impl
