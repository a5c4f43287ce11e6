/*
 * Reads and writes a byte array through a file position, which every method keeps between 0 and
 * the length. Closing only rewinds, so the content outlives it and can be opened again; destroy is
 * what drops the bytes.
 */
#include "MemoryZipFile.h"

#include <cstring>

namespace http_request_processor_impl {

MemoryZipFile::MemoryZipFile(const QByteArray &bytes)
    : m_bytes(bytes)
{
}

bool MemoryZipFile::open()
{
    m_position = 0;
    return true;
}

void MemoryZipFile::close()
{
    m_position = 0;
}

// With 10 bytes and the position at 4, an offset of 6 from the position gives 10, the end, which
// is allowed; 7 gives -1 and leaves the position alone. An unknown origin moves nothing and
// returns the current position.
qint64 MemoryZipFile::seek(qint64 offset, int origin)
{
    qint64 base = 0;
    switch (origin) {
    case FromStart:
        break;
    case FromPosition:
        base = m_position;
        break;
    case FromEnd:
        base = m_bytes.size();
        break;
    default:
        return m_position;
    }
    // Compared so that no sum can overflow: 0 <= base <= length.
    if (offset < -base || offset > m_bytes.size() - base)
        return -1;
    m_position = base + offset;
    return m_position;
}

void MemoryZipFile::setLength(qint64 length)
{
    m_bytes.resize(std::max<qint64>(length, 0));
    m_position = std::min<qint64>(m_position, m_bytes.size());
}

qint64 MemoryZipFile::read(char *buffer, qint64 count)
{
    if (count <= 0 || m_position >= m_bytes.size())
        return 0;
    const qint64 n = std::min(count, m_bytes.size() - m_position);
    std::memcpy(buffer, m_bytes.constData() + m_position, size_t(n));
    m_position += n;
    return n;
}

void MemoryZipFile::write(const char *buffer, qint64 count)
{
    if (count <= 0)
        return;
    if (m_bytes.size() < m_position + count)
        m_bytes.resize(m_position + count);
    // data() detaches from bytes shared with others, so their copy stays unchanged.
    std::memcpy(m_bytes.data() + m_position, buffer, size_t(count));
    m_position += count;
}

void MemoryZipFile::destroy()
{
    m_bytes = QByteArray();
    m_position = 0;
}

} // namespace http_request_processor_impl
