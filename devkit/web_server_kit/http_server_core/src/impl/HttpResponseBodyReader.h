#pragma once

#include "DeviceSliceSource.h"
#include "HttpResponseAbstractReader.h"

class HttpRequestContext;

namespace http_server_core_impl {

// Base of the body readers. The shared operations stream the device set by
// init() in slices of at most the given size.
class HttpResponseBodyReader : public HttpResponseAbstractReader
{
    Q_OBJECT

public:
    explicit HttpResponseBodyReader(QObject *parent = nullptr);

    void setDevice(QIODevice *device) override { m_source.setDevice(device); }
    qint64 writeTo(QIODevice *target, qint64 maxSize) override;
    bool atEnd() const override;

    // Fixes the length and range headers of the response; false when the
    // body cannot be sent.
    virtual bool init(HttpRequestContext *context) = 0;
    virtual bool isValid() const;

protected:
    // The body was refused as a whole; the reader writes nothing.
    void markNothingToSend() { m_nothingToSend = true; }

private:
    DeviceSliceSource m_source;
    bool m_nothingToSend = false;
};

} // namespace http_server_core_impl
