/*
 * Copies an inclusive byte range of a seekable device to a target over repeated writeTo() calls.
 * setDevice() comes first, then setRange(), which checks the range against the size taken by
 * setDevice() and positions the device. From there the device's own position records the progress,
 * so nothing else may move it between calls.
 */
#include "HttpResponsePartitionReader.h"

namespace http_server_core_impl {

namespace {

// Writes at most maxSize bytes of pending and drops what was written.
qint64 writePending(QIODevice *target, QByteArray &pending, qint64 maxSize)
{
    if (pending.isEmpty() || maxSize <= 0)
        return 0;
    const qint64 written = target->write(pending.constData(), qMin<qint64>(pending.size(), maxSize));
    if (written > 0)
        pending.remove(0, written);
    return written;
}

} // namespace

void HttpResponsePartitionReader::setDevice(QIODevice *device)
{
    m_device = device;
    m_deviceSize = device ? device->size() : 0;
}

bool HttpResponsePartitionReader::setRange(qint64 first, qint64 last)
{
    if (!hasOpenDevice() || first < 0 || (last >= 0 && last < first) || first > m_deviceSize - 1) {
        setDevice(nullptr);
        return false;
    }
    m_first = first;
    // Clamps the end to the last byte: with 100 bytes, a last of 98 is kept, while 99, 500 and -1
    // all give 99.
    m_last = (last >= 0 && last <= m_deviceSize - 2) ? last : m_deviceSize - 1;
    m_prefix.clear();
    m_suffix.clear();
    if (!m_device->seek(first)) {
        setDevice(nullptr);
        return false;
    }
    return true;
}

bool HttpResponsePartitionReader::atEnd() const
{
    if (!hasOpenDevice())
        return true;
    return m_prefix.isEmpty() && m_suffix.isEmpty() && (m_device->pos() > m_last || m_device->atEnd());
}

qint64 HttpResponsePartitionReader::writeTo(QIODevice *target, qint64 maxSize)
{
    if (!hasOpenDevice())
        return -1;
    if (atEnd())
        return 0;
    const qint64 rangeSize = m_last - m_first + 1;
    // Sized for the whole range, so the read below fits from any position within it.
    if (m_buffer.size() < rangeSize)
        m_buffer.resize(rangeSize);

    qint64 total = 0;
    if (!m_prefix.isEmpty()) {
        const qint64 written = writePending(target, m_prefix, maxSize);
        if (written < 0)
            return -1;
        total += written;
        if (!m_prefix.isEmpty() || total >= maxSize)
            return total;
    }
    if (!m_device->atEnd() && m_device->pos() <= m_last) {
        const qint64 position = m_device->pos();
        const qint64 read = m_device->read(m_buffer.data(), m_last - position + 1);
        if (read < 0)
            return -1;
        const qint64 written = target->write(m_buffer.constData(), qMin(read, maxSize - total));
        if (written < 0)
            return -1;
        // The read may take more than the target accepts, so the device goes back to the first
        // unsent byte. With position 10 and last 99, 90 bytes are read; if 40 are written, the
        // next call starts at 50.
        if (written < read && !m_device->seek(position + written))
            return -1;
        total += written;
    }
    if (m_device->pos() > m_last) {
        const qint64 written = writePending(target, m_suffix, maxSize - total);
        if (written < 0)
            return -1;
        total += written;
    }
    return total;
}

} // namespace http_server_core_impl
