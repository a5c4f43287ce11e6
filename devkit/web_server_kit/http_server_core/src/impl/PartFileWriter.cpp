#include "PartFileWriter.h"

#include "UnbufferedTemporaryFile.h"

#include "PooledFileFlush.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace http_server_core_impl {

namespace {

// Direct writes need their memory, offsets and lengths in whole blocks of
// the device; a page covers every block size in use.
constexpr size_t PartFileWriterAlignment = 4096;
static_assert(PartFileWriter::BufferSize % PartFileWriterAlignment == 0);

void stopPartFileWriterPool()
{
    PartFileWriter::pool()->waitForDone();
}

// Once per thread of the pool; the niceness is the thread's own. A
// process that runs nicer still keeps its own.
void lowerPartFileWriterThread()
{
    thread_local bool isLowered = false;
    if (std::exchange(isLowered, true))
        return;
    errno = 0;
    const int niceness = ::getpriority(PRIO_PROCESS, ::gettid());
    if (errno == 0 && niceness < PartFileWriter::PoolNiceness)
        ::setpriority(PRIO_PROCESS, ::gettid(), PartFileWriter::PoolNiceness);
}

} // namespace

QThreadPool *PartFileWriter::pool()
{
    // Connections' threads ask at once: made by the first, under the static's guard.
    static QThreadPool *const pool = [] {
        auto *created = new QThreadPool();
        // Its threads take the name, which the system cuts to 15 characters.
        created->setObjectName(QStringLiteral("PartFileWriter"));
        created->setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
        qAddPostRoutine(&stopPartFileWriterPool);
        return created;
    }();
    return pool;
}

// What the writer and its writes on the pool share. The file's descriptor,
// its write mode, hash and flushes belong to whoever holds the turn to
// write: the pool's job while one runs, else the writer.
struct PartFileWriter::Shared : std::enable_shared_from_this<PartFileWriter::Shared>
{
    struct BufferFree
    {
        void operator()(char *buffer) const { std::free(buffer); }
    };
    struct HashFree
    {
        void operator()(EVP_MD_CTX *hash) const { EVP_MD_CTX_free(hash); }
    };
    struct Queued
    {
        char *buffer;
        qsizetype size;
    };

    ~Shared()
    {
        if (ownsFd)
            ::close(fd);
    }

    // Writes and hashes one buffer; by the holder of the turn.
    bool write(const char *buffer, qsizetype size);
    // Back to writes through the page cache; false when that fails.
    bool stopDirectWrites();
    // On the pool: writes the queued buffers in order until none is left.
    void drain();
    // On the pool, once a flush ended: a finished writer may wait for it.
    void flushEnded();
    // With the lock held.
    void wakeOwner();

    // The file's own until writes go to the pool, which takes a descriptor
    // of its own: the writer's file may go first.
    int fd = -1;
    bool ownsFd = false;
    bool isDirect = false;
    PooledFileFlush flushes{FlushInterval};
    // OpenSSL's: more than twice as fast as Qt's here.
    std::unique_ptr<EVP_MD_CTX, HashFree> hash{EVP_MD_CTX_new()};
    // Made by the writer only; aligned as direct writes need.
    std::vector<std::unique_ptr<char, BufferFree>> buffers;
    std::atomic<bool> failed = false;

    std::mutex mutex;
    // Guarded by the mutex.
    std::vector<char *> free;
    std::deque<Queued> queued;
    bool isRunning = false;
    bool isAbandoned = false;
    bool ownerWaits = false;
    Wake wake;
};

bool PartFileWriter::Shared::stopDirectWrites()
{
    if (!isDirect)
        return true;
    isDirect = false;
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && ::fcntl(fd, F_SETFL, flags & ~O_DIRECT) == 0;
}

bool PartFileWriter::Shared::write(const char *buffer, qsizetype size)
{
    // A last piece shorter than the buffer is no whole number of blocks.
    if (size < BufferSize && !stopDirectWrites())
        return false;
    qsizetype written = 0;
    while (written < size) {
        const ssize_t result = ::write(fd, buffer + written, size_t(size - written));
        if (result > 0) {
            written += result;
            continue;
        }
        if (result < 0 && errno == EINTR)
            continue;
        // A file system that took the flag but not the write.
        if (!isDirect || result == 0 || errno != EINVAL || !stopDirectWrites())
            return false;
    }
    if (EVP_DigestUpdate(hash.get(), buffer, size_t(size)) != 1)
        return false;
    flushes.written(fd, size, [shared = weak_from_this()] {
        if (const auto alive = shared.lock())
            alive->flushEnded();
    });
    return true;
}

void PartFileWriter::Shared::wakeOwner()
{
    if (!ownerWaits || !wake.target)
        return;
    ownerWaits = false;
    // Under the lock: the writer, and with it the target, cannot go meanwhile.
    QMetaObject::invokeMethod(wake.target, wake.call, Qt::QueuedConnection);
}

void PartFileWriter::Shared::flushEnded()
{
    const std::lock_guard lock(mutex);
    // A running drain wakes the owner when it ends.
    if (!isRunning)
        wakeOwner();
}

void PartFileWriter::Shared::drain()
{
    lowerPartFileWriterThread();
    std::unique_lock lock(mutex);
    while (!queued.empty() && !failed && !isAbandoned) {
        const Queued next = queued.front();
        lock.unlock();
        const bool isWritten = write(next.buffer, next.size);
        lock.lock();
        queued.pop_front();
        free.push_back(next.buffer);
        if (!isWritten)
            failed = true;
        else if (!queued.empty())
            wakeOwner();
    }
    // What a failed or abandoned file still queued is never written.
    for (const Queued &dropped : queued)
        free.push_back(dropped.buffer);
    queued.clear();
    isRunning = false;
    wakeOwner();
}

PartFileWriter::PartFileWriter(const QString &folder, Wake wake)
    : m_file(new UnbufferedTemporaryFile(folder)), m_shared(std::make_shared<Shared>())
{
    m_shared->wake = std::move(wake);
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
    if (m_file)
        m_shared->fd = int(m_file->handle());
    if (m_shared->fd < 0 || !m_shared->hash || EVP_DigestInit_ex(m_shared->hash.get(), EVP_sha1(), nullptr) != 1) {
        delete m_file;
        m_file = nullptr;
        return;
    }
    // Refused by file systems without direct writes (tmpfs): cached ones
    // then. The flag belongs to the open file, both descriptors share it.
    const int flags = ::fcntl(m_shared->fd, F_GETFL);
    m_shared->isDirect = flags != -1 && ::fcntl(m_shared->fd, F_SETFL, flags | O_DIRECT) == 0;
}

PartFileWriter::~PartFileWriter()
{
    {
        // A write under way ends alone and never calls back.
        const std::lock_guard lock(m_shared->mutex);
        m_shared->isAbandoned = true;
        m_shared->wake = {};
    }
    // Removes an unfinished file.
    delete m_file;
}

qsizetype PartFileWriter::room()
{
    if (!m_file || m_finished || m_shared->failed)
        return -1;
    if (m_buffer)
        return BufferSize - m_buffered;
    {
        const std::lock_guard lock(m_shared->mutex);
        if (!m_shared->free.empty()) {
            m_buffer = m_shared->free.back();
            m_shared->free.pop_back();
            return BufferSize;
        }
        if (m_shared->buffers.size() >= size_t(MaxBuffers)) {
            m_shared->ownerWaits = true;
            return 0;
        }
    }
    m_buffer = static_cast<char *>(std::aligned_alloc(PartFileWriterAlignment, BufferSize));
    if (!m_buffer)
        return -1;
    m_shared->buffers.emplace_back(m_buffer);
    return BufferSize;
}

bool PartFileWriter::store(const char *bytes, qsizetype count)
{
    if (count > room())
        return false;
    std::memcpy(m_buffer + m_buffered, bytes, size_t(count));
    m_buffered += count;
    if (m_buffered == BufferSize)
        queueBuffer();
    return !m_shared->failed;
}

void PartFileWriter::queueBuffer()
{
    // Nothing ran on the pool yet: the turn is the writer's.
    if (!std::exchange(m_queuedAny, true)) {
        m_shared->fd = ::fcntl(m_shared->fd, F_DUPFD_CLOEXEC, 0);
        m_shared->ownsFd = m_shared->fd >= 0;
        if (!m_shared->ownsFd)
            m_shared->failed = true;
    }
    bool isIdle = false;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->queued.push_back({m_buffer, m_buffered});
        isIdle = !std::exchange(m_shared->isRunning, true);
    }
    m_buffer = nullptr;
    m_buffered = 0;
    if (isIdle)
        pool()->start([shared = m_shared] { shared->drain(); });
}

bool PartFileWriter::finish()
{
    if (!m_file)
        return true;
    if (!std::exchange(m_finished, true) && m_buffer) {
        if (m_queuedAny || m_buffered > SmallPartSize) {
            queueBuffer();
        } else {
            // Nothing runs on the pool: the turn is the writer's.
            if (m_buffered > 0 && !m_shared->write(m_buffer, m_buffered))
                m_shared->failed = true;
            const std::lock_guard lock(m_shared->mutex);
            m_shared->free.push_back(std::exchange(m_buffer, nullptr));
            m_buffered = 0;
        }
    }
    const std::lock_guard lock(m_shared->mutex);
    // A flush under way may still fail, and only it would tell.
    m_shared->ownerWaits = m_shared->isRunning || m_shared->flushes.isFlushing();
    return !m_shared->ownerWaits;
}

UnbufferedTemporaryFile *PartFileWriter::takeFile()
{
    if (!m_file || !m_finished)
        return nullptr;
    {
        const std::lock_guard lock(m_shared->mutex);
        if (m_shared->isRunning || m_shared->flushes.isFlushing())
            return nullptr;
    }
    // Its readers read through the page cache, into any memory.
    QByteArray sha1(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (m_shared->failed || m_shared->flushes.hasFailed() || !m_shared->stopDirectWrites()
        || EVP_DigestFinal_ex(m_shared->hash.get(), reinterpret_cast<unsigned char *>(sha1.data()), &length) != 1)
        return nullptr;
    sha1.truncate(length);
    m_sha1 = sha1;
    UnbufferedTemporaryFile *file = m_file;
    m_file = nullptr;
    return file;
}

} // namespace http_server_core_impl
