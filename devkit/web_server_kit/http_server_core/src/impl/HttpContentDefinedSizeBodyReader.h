#pragma once

#include "HttpContentAbstractBodyReader.h"

#include <QByteArray>

namespace http_server_core_impl {

class HttpContentDefinedSizeBodyReader : public HttpContentAbstractBodyReader
{
public:
    explicit HttpContentDefinedSizeBodyReader(qint64 expectedSize) : m_expectedSize(expectedSize) {}

    int read(QIODevice *socket) override;
    bool isFinished() const override { return m_body.size() == m_expectedSize; }
    bool finish(HttpRequestStreamReader *streamReader) override;

private:
    qint64 m_expectedSize;
    QByteArray m_body;
};

} // namespace http_server_core_impl
