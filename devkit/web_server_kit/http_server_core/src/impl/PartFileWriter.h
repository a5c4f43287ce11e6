#pragma once

#include <QByteArray>

namespace http_server_core_impl {

class UnbufferedTemporaryFile;

// Collects a part's content in a temporary file through a write buffer.
class PartFileWriter
{
public:
    static constexpr qsizetype BufferSize = 524288;

    PartFileWriter();
    ~PartFileWriter();
    PartFileWriter(const PartFileWriter &) = delete;
    PartFileWriter &operator=(const PartFileWriter &) = delete;

    bool store(const char *bytes, qsizetype count);
    // The finished file, flushed; null without a file or when the flush
    // fails. The writer forgets it.
    UnbufferedTemporaryFile *takeFile();

private:
    bool flush();

    UnbufferedTemporaryFile *m_file = nullptr;
    QByteArray m_buffer;
};

} // namespace http_server_core_impl
