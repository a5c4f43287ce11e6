#include "PartFileWriter.h"

#include "UnbufferedTemporaryFile.h"

namespace http_server_core_impl {

PartFileWriter::PartFileWriter() : m_file(new UnbufferedTemporaryFile)
{
    if (!m_file->open()) {
        delete m_file;
        m_file = nullptr;
    }
}

PartFileWriter::~PartFileWriter()
{
    if (m_file) {
        flush();
        m_file->close();
        delete m_file;
    }
}

bool PartFileWriter::store(const char *bytes, qsizetype count)
{
    if (!m_file)
        return false;
    while (count > 0) {
        if (m_buffer.capacity() < BufferSize)
            m_buffer.reserve(BufferSize);
        const qsizetype taken = std::min(count, BufferSize - m_buffer.size());
        m_buffer.append(bytes, taken);
        bytes += taken;
        count -= taken;
        if (m_buffer.size() == BufferSize && !flush())
            return false;
    }
    return true;
}

bool PartFileWriter::flush()
{
    qsizetype written = 0;
    while (written < m_buffer.size()) {
        const qint64 result = m_file->write(m_buffer.constData() + written, m_buffer.size() - written);
        if (result <= 0)
            return false;
        written += result;
    }
    m_buffer.resize(0);
    return true;
}

UnbufferedTemporaryFile *PartFileWriter::takeFile()
{
    if (!m_file || !flush())
        return nullptr;
    UnbufferedTemporaryFile *file = m_file;
    m_file = nullptr;
    return file;
}

} // namespace http_server_core_impl
