#pragma once

#include "ZipStorageFile.h"

#include <QByteArray>

namespace http_request_processor_impl {

// A QByteArray as the file of a ZIP archive. It shares the bytes it is
// given (a resource's stay in the program's read-only data) until it is
// written to.
class MemoryZipFile : public ZipStorageFile
{
public:
    explicit MemoryZipFile(const QByteArray &bytes);

    bool open() override;
    void close() override;
    void flush() override {}
    qint64 position() const override { return m_position; }
    qint64 seek(qint64 offset, int origin) override;
    qint64 length() const override { return m_bytes.size(); }
    void setLength(qint64 length) override;
    QString filePath() const override { return QString(); }
    qint64 read(char *buffer, qint64 count) override;
    void write(const char *buffer, qint64 count) override;
    bool isClosed() const override { return false; }
    void destroy() override;

    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

} // namespace http_request_processor_impl
