/*
 * Collects a body of announced length in memory, across as many reads as it takes, and asks the
 * socket only for the bytes still missing, so that what follows the body stays unread.
 */
#pragma once

#include "HttpContentAbstractBodyReader.h"

#include <QByteArray>

namespace http_server_core_impl {

class HeldBodyBytes;

class HttpContentDefinedSizeBodyReader : public HttpContentAbstractBodyReader
{
public:
    // held, when given, counts the bytes as they arrive.
    explicit HttpContentDefinedSizeBodyReader(qint64 expectedSize, HeldBodyBytes *held = nullptr)
        : m_expectedSize(expectedSize), m_held(held)
    {
    }

    int read(QIODevice *socket) override;
    // An announced size of 0 is finished before anything is read.
    bool isFinished() const override { return m_body.size() == m_expectedSize; }
    bool finish(HttpRequestStreamReader *streamReader) override;

private:
    qint64 m_expectedSize;
    HeldBodyBytes *const m_held;
    QByteArray m_body;
};

} // namespace http_server_core_impl
