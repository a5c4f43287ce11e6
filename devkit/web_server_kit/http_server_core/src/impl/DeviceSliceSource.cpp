/*
 * Copies a device out range by range: when the partition reader has used up its range, the next
 * one is set from the device's position, and later calls go on with it until both have ended.
 */
#include "DeviceSliceSource.h"

#include "HttpResponsePartitionReader.h"

namespace http_server_core_impl {

void DeviceSliceSource::setDevice(QIODevice *device)
{
    if (m_partition)
        m_partition->deleteLater();
    m_device = device;
    m_partition = new HttpResponsePartitionReader(m_owner);
    m_partition->setDevice(device);
}

qint64 DeviceSliceSource::writeTo(QIODevice *target, qint64 maxSize, bool sliceLimited)
{
    if (!hasOpenDevice() || !m_partition)
        return -1;
    if (atEnd())
        return 0;
    if (m_partition->atEnd()) {
        const qint64 first = m_device->pos();
        // With maxSize 100 and the device at 200, the range is 200 to 299, both ends included.
        const qint64 last = sliceLimited ? first + maxSize - 1 : -1;
        if (!m_partition->setRange(first, last))
            return -1;
    }
    return m_partition->writeTo(target, maxSize);
}

bool DeviceSliceSource::atEnd() const
{
    if (!hasOpenDevice())
        return true;
    return m_device->atEnd() && (!m_partition || m_partition->atEnd());
}

} // namespace http_server_core_impl
