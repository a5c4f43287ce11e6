#pragma once

#include <QObject>

class QIODevice;

namespace http_server_core_impl {

// Something that streams bytes of a response into a target device, a slice
// at a time.
class HttpResponseAbstractReader : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void setDevice(QIODevice *device) = 0;
    // Bytes written, or -1.
    virtual qint64 writeTo(QIODevice *target, qint64 maxSize) = 0;
    virtual bool atEnd() const = 0;
};

} // namespace http_server_core_impl
