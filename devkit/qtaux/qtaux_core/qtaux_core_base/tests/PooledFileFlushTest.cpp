#include "PooledFileFlush.h"

#include <QDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThreadPool>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <cerrno>

namespace {

// The flushes of this test program, by the descriptor's file, and the
// write-backs started.
std::atomic<int> pooledFileFlushes{0};
std::atomic<int> pooledFileWriteBacks{0};
std::atomic<ino_t> pooledFileFlushInode{0};
// The flushes of that file fail as a write-back error would.
std::atomic<bool> pooledFileFlushFails{false};

qsizetype pooledFileFlushOpenDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files).size();
}

} // namespace

extern "C" int fdatasync(int fd)
{
    static const auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    struct stat info = {};
    if (::fstat(fd, &info) == 0 && info.st_ino == pooledFileFlushInode) {
        ++pooledFileFlushes;
        if (pooledFileFlushFails) {
            errno = EIO;
            return -1;
        }
    }
    return next(fd);
}

extern "C" int sync_file_range(int fd, off64_t offset, off64_t count, unsigned int flags)
{
    static const auto next =
        reinterpret_cast<int (*)(int, off64_t, off64_t, unsigned int)>(::dlsym(RTLD_NEXT, "sync_file_range"));
    struct stat info = {};
    if (::fstat(fd, &info) == 0 && info.st_ino == pooledFileFlushInode && flags == SYNC_FILE_RANGE_WRITE)
        ++pooledFileWriteBacks;
    return next(fd, offset, count, flags);
}

class PooledFileFlushTest : public QObject
{
    Q_OBJECT

private slots:
    // A fresh file whose flushes are counted.
    void init()
    {
        m_file = std::make_unique<QTemporaryFile>();
        QVERIFY(m_file->open());
        struct stat info = {};
        QCOMPARE(::fstat(int(m_file->handle()), &info), 0);
        pooledFileFlushInode = info.st_ino;
        pooledFileFlushes = 0;
        pooledFileWriteBacks = 0;
    }

    void cleanup()
    {
        pooledFileFlushInode = 0;
        pooledFileFlushFails = false;
        m_file.reset();
    }

    // A flush for every interval written, on the pool, with a descriptor
    // of its own that it closes; one that only starts the write-back never
    // flushes, which would take a write-back error from a later flush.
    void flushesEveryInterval_data()
    {
        QTest::addColumn<PooledFileFlush::Mode>("mode");
        QTest::newRow("flush") << PooledFileFlush::Mode::Flush;
        QTest::newRow("start the write-back") << PooledFileFlush::Mode::StartWriteBack;
    }
    void flushesEveryInterval()
    {
        QFETCH(PooledFileFlush::Mode, mode);
        const std::atomic<int> &flushed =
            mode == PooledFileFlush::Mode::Flush ? pooledFileFlushes : pooledFileWriteBacks;
        const qsizetype descriptors = pooledFileFlushOpenDescriptors();
        PooledFileFlush flushes(100, mode);

        flushes.written(fd(), 99);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(flushed, 0);
        flushes.written(fd(), 1);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(flushed, 1);
        QVERIFY(!flushes.isFlushing());
        flushes.written(fd(), 60);
        flushes.written(fd(), 60);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(flushed, 2);
        QCOMPARE(pooledFileFlushes + pooledFileWriteBacks, 2);
        QCOMPARE(pooledFileFlushOpenDescriptors(), descriptors);
        QVERIFY(!flushes.hasFailed());
    }

    // The system reports a write-back error to one flush of the open file
    // only: a failed flush stays failed, and the writer hears when each
    // flush ended, after it no longer runs.
    void failedFlushIsKept()
    {
        PooledFileFlush flushes(100);
        std::atomic<int> ended{0};
        std::atomic<bool> endedWhileFlushing{false};
        const auto flushed = [&] {
            endedWhileFlushing = endedWhileFlushing || flushes.isFlushing();
            ++ended;
        };

        pooledFileFlushFails = true;
        flushes.written(fd(), 100, flushed);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(ended, 1);
        QVERIFY(flushes.hasFailed());
        pooledFileFlushFails = false;
        flushes.written(fd(), 100, flushed);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(pooledFileFlushes, 2);
        QCOMPARE(ended, 2);
        QVERIFY(flushes.hasFailed());
        QVERIFY(!endedWhileFlushing);
    }

private:
    int fd() const { return int(m_file->handle()); }

    std::unique_ptr<QTemporaryFile> m_file;
};

QTEST_GUILESS_MAIN(PooledFileFlushTest)
#include "PooledFileFlushTest.moc"
