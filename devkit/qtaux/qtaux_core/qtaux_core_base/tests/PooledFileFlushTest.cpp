#include "PooledFileFlush.h"

#include <QDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThreadPool>

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>

namespace {

// The flushes of this test program, by the descriptor's file.
std::atomic<int> pooledFileFlushes{0};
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

class PooledFileFlushTest : public QObject
{
    Q_OBJECT

private slots:
    // A flush for every interval written, on the pool, with a descriptor
    // of its own that it closes.
    void flushesEveryInterval()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        struct stat info = {};
        QCOMPARE(::fstat(int(file.handle()), &info), 0);
        pooledFileFlushInode = info.st_ino;
        pooledFileFlushes = 0;
        const qsizetype descriptors = pooledFileFlushOpenDescriptors();
        PooledFileFlush flushes(100);

        flushes.written(int(file.handle()), 99);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(pooledFileFlushes, 0);
        flushes.written(int(file.handle()), 1);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(pooledFileFlushes, 1);
        QVERIFY(!flushes.isFlushing());
        flushes.written(int(file.handle()), 60);
        flushes.written(int(file.handle()), 60);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(pooledFileFlushes, 2);
        QCOMPARE(pooledFileFlushOpenDescriptors(), descriptors);
        QVERIFY(!flushes.hasFailed());
        pooledFileFlushInode = 0;
    }

    // The system reports a write-back error to one flush of the open file
    // only: a failed flush stays failed, and the writer hears when each
    // flush ended, after it no longer runs.
    void failedFlushIsKept()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        struct stat info = {};
        QCOMPARE(::fstat(int(file.handle()), &info), 0);
        pooledFileFlushInode = info.st_ino;
        pooledFileFlushes = 0;
        PooledFileFlush flushes(100);
        std::atomic<int> ended{0};
        std::atomic<bool> endedWhileFlushing{false};
        const auto flushed = [&] {
            endedWhileFlushing = endedWhileFlushing || flushes.isFlushing();
            ++ended;
        };

        pooledFileFlushFails = true;
        flushes.written(int(file.handle()), 100, flushed);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(ended, 1);
        QVERIFY(flushes.hasFailed());
        pooledFileFlushFails = false;
        flushes.written(int(file.handle()), 100, flushed);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(pooledFileFlushes, 2);
        QCOMPARE(ended, 2);
        QVERIFY(flushes.hasFailed());
        QVERIFY(!endedWhileFlushing);
        pooledFileFlushInode = 0;
    }
};

QTEST_GUILESS_MAIN(PooledFileFlushTest)
#include "PooledFileFlushTest.moc"
