#pragma once

#include "HttpResponseAbstractReader.h"

#include <QByteArray>
#include <QIODevice>
#include <QPointer>

namespace http_server_core_impl {

// Copies one byte range of a device into a target device.
class HttpResponsePartitionReader : public HttpResponseAbstractReader
{
    Q_OBJECT

public:
    using HttpResponseAbstractReader::HttpResponseAbstractReader;

    void setDevice(QIODevice *device) override;
    qint64 writeTo(QIODevice *target, qint64 maxSize) override;
    bool atEnd() const override;

    // A last of -1 means up to the end of the device. A bad range or a failed
    // positioning drops the device.
    bool setRange(qint64 first, qint64 last);

private:
    bool hasOpenDevice() const { return m_device && m_device->isOpen(); }

    QPointer<QIODevice> m_device;
    qint64 m_deviceSize = 0;
    qint64 m_first = -1;
    qint64 m_last = -1;
    QByteArray m_prefix;
    QByteArray m_suffix;
    QByteArray m_buffer;
};

} // namespace http_server_core_impl
