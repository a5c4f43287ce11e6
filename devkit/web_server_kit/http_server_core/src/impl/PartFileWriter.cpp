#include "PartFileWriter.h"

#include "UnbufferedTemporaryFile.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>

namespace http_server_core_impl {

namespace {

// Direct writes need their memory, offsets and lengths in whole blocks of
// the device; a page covers every block size in use.
constexpr size_t PartFileWriterAlignment = 4096;
static_assert(PartFileWriter::BufferSize % PartFileWriterAlignment == 0);

} // namespace

PartFileWriter::PartFileWriter(const QString &folder)
    : m_file(new UnbufferedTemporaryFile(folder)),
      m_buffer(static_cast<char *>(std::aligned_alloc(PartFileWriterAlignment, BufferSize))),
      m_hash(EVP_MD_CTX_new())
{
    // The folder may have gone since the last part (emptied by hand); one
    // that cannot be made leaves the system's temporary folder.
    if (!m_file->open() && !(!folder.isEmpty() && QDir().mkpath(folder) && m_file->open())) {
        delete m_file;
        m_file = new UnbufferedTemporaryFile;
        if (!m_file->open()) {
            delete m_file;
            m_file = nullptr;
        }
    }
    if (!m_buffer || !m_hash || EVP_DigestInit_ex(m_hash.get(), EVP_sha1(), nullptr) != 1) {
        delete m_file;
        m_file = nullptr;
    }
    if (m_file) {
        const int fd = int(m_file->handle());
        const int flags = ::fcntl(fd, F_GETFL);
        // Refused by file systems without direct writes (tmpfs): cached ones then.
        m_isDirect = flags != -1 && ::fcntl(fd, F_SETFL, flags | O_DIRECT) == 0;
    }
}

PartFileWriter::~PartFileWriter()
{
    // Removes an unfinished file.
    delete m_file;
}

bool PartFileWriter::store(const char *bytes, qsizetype count)
{
    if (!m_file)
        return false;
    while (count > 0) {
        const qsizetype taken = std::min(count, BufferSize - m_buffered);
        std::memcpy(m_buffer.get() + m_buffered, bytes, size_t(taken));
        m_buffered += taken;
        bytes += taken;
        count -= taken;
        if (m_buffered == BufferSize && !flush())
            return false;
    }
    return true;
}

bool PartFileWriter::stopDirectWrites()
{
    if (!m_isDirect)
        return true;
    m_isDirect = false;
    const int fd = int(m_file->handle());
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_DIRECT) == 0;
}

bool PartFileWriter::flush()
{
    // A last piece shorter than the buffer is no whole number of blocks.
    if (m_buffered < BufferSize && !stopDirectWrites())
        return false;
    qsizetype written = 0;
    while (written < m_buffered) {
        const qint64 result = m_file->write(m_buffer.get() + written, m_buffered - written);
        if (result > 0) {
            written += result;
            continue;
        }
        // A file system that took the flag but not the write.
        if (!m_isDirect || errno != EINVAL || !stopDirectWrites())
            return false;
    }
    if (EVP_DigestUpdate(m_hash.get(), m_buffer.get(), size_t(m_buffered)) != 1)
        return false;
    m_flushes.written(int(m_file->handle()), m_buffered);
    m_buffered = 0;
    return true;
}

UnbufferedTemporaryFile *PartFileWriter::takeFile()
{
    // Its readers read through the page cache, into any memory.
    QByteArray sha1(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (!m_file || !flush() || !stopDirectWrites()
        || EVP_DigestFinal_ex(m_hash.get(), reinterpret_cast<unsigned char *>(sha1.data()), &length) != 1)
        return nullptr;
    sha1.truncate(length);
    m_sha1 = sha1;
    UnbufferedTemporaryFile *file = m_file;
    m_file = nullptr;
    return file;
}

} // namespace http_server_core_impl
