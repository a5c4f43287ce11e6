#pragma once

#include <QIODevice>
#include <QPointer>

namespace http_server_core_impl {

class HttpResponsePartitionReader;

// The device behind a head or body reader and the partition reader that
// copies it out in slices; shared by every response reader that has a device.
class DeviceSliceSource
{
public:
    explicit DeviceSliceSource(QObject *owner) : m_owner(owner) {}

    QIODevice *device() const { return m_device; }
    bool hasOpenDevice() const { return m_device && m_device->isOpen(); }
    // Drops the old partition reader and makes a new one over the device.
    void setDevice(QIODevice *device);
    // sliceLimited: each range is at most maxSize bytes; otherwise a range
    // runs to the end of the device.
    qint64 writeTo(QIODevice *target, qint64 maxSize, bool sliceLimited);
    bool atEnd() const;

private:
    QObject *m_owner;
    QPointer<QIODevice> m_device;
    QPointer<HttpResponsePartitionReader> m_partition;
};

} // namespace http_server_core_impl
