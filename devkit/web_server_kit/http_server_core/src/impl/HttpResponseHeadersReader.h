#pragma once

#include "DeviceSliceSource.h"
#include "HttpResponseAbstractReader.h"

class HttpRequestContext;

namespace http_server_core_impl {

// Streams the head of a response (status line, header lines, empty line)
// from an in-memory buffer.
class HttpResponseHeadersReader : public HttpResponseAbstractReader
{
    Q_OBJECT

public:
    explicit HttpResponseHeadersReader(QObject *parent = nullptr);

    bool init(HttpRequestContext *context);

    void setDevice(QIODevice *device) override { m_source.setDevice(device); }
    qint64 writeTo(QIODevice *target, qint64 maxSize) override { return m_source.writeTo(target, maxSize, false); }
    bool atEnd() const override { return m_source.atEnd(); }

private:
    DeviceSliceSource m_source;
};

} // namespace http_server_core_impl
