#include "PooledFileFlush.h"

#include <QDir>
#include <QTemporaryFile>
#include <QTest>
#include <QThreadPool>

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>

namespace {

// The flushes of this test program, by the descriptor's file.
std::atomic<int> pooledFileFlushes{0};
std::atomic<ino_t> pooledFileFlushInode{0};

qsizetype pooledFileFlushOpenDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files).size();
}

} // namespace

extern "C" int fdatasync(int fd)
{
    static const auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    struct stat info = {};
    if (::fstat(fd, &info) == 0 && info.st_ino == pooledFileFlushInode)
        ++pooledFileFlushes;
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
        pooledFileFlushInode = 0;
    }
};

QTEST_GUILESS_MAIN(PooledFileFlushTest)
#include "PooledFileFlushTest.moc"
