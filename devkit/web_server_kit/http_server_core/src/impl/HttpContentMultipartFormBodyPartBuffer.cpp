/*
 * Reads one part of a multipart body, passing its content to the file writer until a delimiter
 * ends the part. Bytes are looked at in a window over the socket and leave it only once stored or
 * recognised as a delimiter, so a read that stops early can be repeated from the same place. Every
 * carriage return may start a delimiter and is checked; what lies between is stored in runs. After
 * the delimiter the part is finished only when the writer is, which may take further reads.
 */
#include "HttpContentMultipartFormBodyPartBuffer.h"

#include "HeldBodyBytes.h"
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace http_server_core_impl {

HttpContentMultipartFormBodyPartBuffer::HttpContentMultipartFormBodyPartBuffer(
    const MultipartBoundaryMarkers &markers, QIODevice *socket, qint64 maxBytes, HeldBodyBytes *held,
    const QString &fileFolder, const PartFileWriter::Wake &wake)
    : m_markers(markers), m_maxBytes(maxBytes), m_window(socket), m_writer(fileFolder, wake), m_held(held)
{
}

int HttpContentMultipartFormBodyPartBuffer::store(const char *bytes, qint64 count)
{
    const qsizetype room = m_writer.room();
    if (room < 0)
        return BadInput;
    // Nothing has been counted or consumed yet, so the same bytes are offered again on the next
    // read.
    if (room == 0)
        return Behind;
    // May store less than asked: of 10000 bytes with room for 4096, the other 5904 stay in the
    // window for the next round of the read loop.
    count = std::min<qint64>(count, room);
    if (!take(count))
        return PayloadTooLarge;
    if (m_held && !m_held->grow(count))
        return Unavailable;
    if (!m_writer.store(bytes, count) || !m_window.advance(count))
        return BadInput;
    return Ok;
}

int HttpContentMultipartFormBodyPartBuffer::end()
{
    // The delimiter is consumed by now. Should the writer be behind, the next read must only ask
    // it again, as the bytes that follow do not belong to this part.
    m_ending = true;
    if (!m_writer.finish())
        return Behind;
    m_finished = true;
    return Ok;
}

bool HttpContentMultipartFormBodyPartBuffer::take(qint64 count)
{
    // Subtracting avoids an overflow of the sum: with a cap of 100 and 90 taken, 10 more fit and
    // 11 do not.
    if (count > m_maxBytes - m_bytes)
        return false;
    m_bytes += count;
    return true;
}

HttpContentMultipartFormBodyPartBuffer::Match
HttpContentMultipartFormBodyPartBuffer::matchDelimiter(const char *bytes, qint64 count) const
{
    const QByteArray &delimiter = m_markers.delimiter;
    const qint64 compared = std::min<qint64>(count, delimiter.size());
    if (std::memcmp(bytes, delimiter.constData(), size_t(compared)) != 0)
        return NotDelimiter;
    if (count < delimiter.size())
        return Incomplete;
    const QByteArrayView rest(bytes + delimiter.size(), count - delimiter.size());
    const QByteArrayView partEnd("\r\n");
    const QByteArrayView finalEnd("--\r\n");
    if (rest.startsWith(partEnd))
        return PartEnd;
    if (rest.startsWith(finalEnd))
        return FinalEnd;
    // Too short to tell: after the delimiter text, nothing at all, "\r" or "--" may still become
    // an ending, while "-x" cannot.
    if (partEnd.startsWith(rest) || finalEnd.startsWith(rest))
        return Incomplete;
    // The delimiter text is followed by something else (a longer boundary,
    // padding): not a delimiter, so the carriage return is content.
    return NotDelimiter;
}

bool HttpContentMultipartFormBodyPartBuffer::consumeDelimiter(qint64 length)
{
    return m_window.advance(length) && m_window.commit();
}

int HttpContentMultipartFormBodyPartBuffer::read(QIODevice *socket)
{
    if (!socket->isReadable())
        return BadInput;
    if (m_finished)
        return Ok;
    if (m_ending)
        return end();
    // Enough to decide either way, as the final ending is two bytes longer than that of a part.
    const qint64 lookahead = m_markers.finalDelimiter.size();
    for (;;) {
        const char *bytes = nullptr;
        qint64 count = m_window.peek(1, &bytes);
        if (count < 0)
            return BadInput;
        if (count == 0)
            return Ok;
        // Everything before the next carriage return is content.
        const qint64 unconsumed = m_window.unconsumed();
        const void *cr = std::memchr(bytes, '\r', size_t(unconsumed));
        // For "abc\r\nde" this is 3: the run is stored at once, and the next round starts at the
        // carriage return.
        const qint64 plain = cr ? static_cast<const char *>(cr) - bytes : unconsumed;
        if (plain > 0) {
            if (const int stored = store(bytes, plain); stored != Ok)
                return stored;
            continue;
        }
        // What the window holds mostly decides: it is filled again to look
        // ahead only for a delimiter its end may cut. Filled for every
        // carriage return near its end, it would copy what is left each time.
        Match match = matchDelimiter(bytes, unconsumed);
        if (match == Incomplete) {
            count = m_window.peek(lookahead, &bytes);
            if (count <= 0)
                return BadInput;
            // Compared again from the start, since the window was filled anew and bytes may point
            // elsewhere.
            match = matchDelimiter(bytes, count);
        }
        switch (match) {
        case NotDelimiter:
            // Only the carriage return is content for certain; the bytes behind it may hold the
            // real delimiter, as in "\r\r\n--" and the boundary.
            if (const int stored = store(bytes, 1); stored != Ok)
                return stored;
            break;
        case PartEnd:
            // The delimiter counts towards the part's cap, but not towards the held bytes, as it
            // is not stored.
            if (!take(m_markers.partDelimiter.size()))
                return PayloadTooLarge;
            return consumeDelimiter(m_markers.partDelimiter.size()) ? end() : BadInput;
        case FinalEnd:
            if (!take(m_markers.finalDelimiter.size()))
                return PayloadTooLarge;
            // Set before end(), because after Behind the next read goes straight to end() and does
            // not pass here again.
            m_final = true;
            return consumeDelimiter(m_markers.finalDelimiter.size()) ? end() : BadInput;
        case Incomplete:
            // The start of a possible delimiter stays in the window and is matched again when more
            // bytes have come.
            return Ok;
        }
    }
}

} // namespace http_server_core_impl
