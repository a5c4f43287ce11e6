#pragma once

#include "PooledFileFlush.h"

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>

#include <cstdlib>
#include <memory>

namespace http_server_core_impl {

class UnbufferedTemporaryFile;

// Collects a part's content in a temporary file through a write buffer,
// hashing it on the way: whoever keeps the file need not read it again.
// Whole buffers go to the disk directly where the file system allows it,
// past the page cache: fresh cache pages cost more than the disk's write
// on some machines, and an upload would only push other files out of it.
// Every FlushInterval bytes the file is flushed on the thread pool
// (PooledFileFlush).
class PartFileWriter
{
public:
    static constexpr qsizetype BufferSize = 524288;
    static constexpr qint64 FlushInterval = qint64(16) * 1024 * 1024;

    // folder: where the file is made (and the folder with it when missing);
    // the system's temporary folder when empty or when it cannot be made.
    explicit PartFileWriter(const QString &folder = QString());
    ~PartFileWriter();
    PartFileWriter(const PartFileWriter &) = delete;
    PartFileWriter &operator=(const PartFileWriter &) = delete;

    bool store(const char *bytes, qsizetype count);
    // The finished file, flushed; null without a file or when the flush
    // fails. The writer forgets it.
    UnbufferedTemporaryFile *takeFile();
    // The SHA-1 of the taken file's content; empty before.
    QByteArray sha1() const { return m_sha1; }

private:
    struct BufferFree
    {
        void operator()(char *buffer) const { std::free(buffer); }
    };
    struct HashFree
    {
        void operator()(EVP_MD_CTX *hash) const { EVP_MD_CTX_free(hash); }
    };

    bool flush();
    // Back to writes through the page cache; false when that fails.
    bool stopDirectWrites();

    UnbufferedTemporaryFile *m_file = nullptr;
    // Aligned as direct writes need.
    std::unique_ptr<char, BufferFree> m_buffer;
    qsizetype m_buffered = 0;
    bool m_isDirect = false;
    PooledFileFlush m_flushes{FlushInterval};
    // OpenSSL's: more than twice as fast as Qt's here, on the thread that
    // also reads the socket.
    std::unique_ptr<EVP_MD_CTX, HashFree> m_hash;
    QByteArray m_sha1;
};

} // namespace http_server_core_impl
