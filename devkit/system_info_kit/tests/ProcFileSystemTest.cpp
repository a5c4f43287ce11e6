/*
 * Data-driven Qt tests that write a small text file below a temporary root, point a ProcFileSystem
 * at that root and compare the returned flag with the one the row expects. The numbers are
 * compared just for rows that expect success. The root belongs to the test object, so files
 * outlive the row that wrote them and each row overwrites those it reads. The last two tests use
 * no fixture: one reads below a missing directory, the other reads the running machine.
 */
#include "ProcFileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using system_info_kit_impl::ProcFileSystem;

// The readers against hand-written proc files, then once against the real
// proc file system.
class ProcFileSystemTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;

    // A failed check in here returns from this helper alone: the test is marked as failed, but its
    // caller runs on. Truncating matters because rows reuse the same path, and the tail of a
    // longer earlier text would otherwise stay behind.
    void writeFixture(const QString &relativePath, const QByteArray &content)
    {
        const QString path = m_root.filePath(relativePath);
        // Paths such as self/task/77/stat need their directories first; mkpath also succeeds when
        // they already exist.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is flushed and closed when it goes out of scope, so the reader called
        // afterwards sees the whole text.
        QCOMPARE(file.write(content), content.size());
    }

    // A second holds 10,000,000 units of 100 ns. With 100 ticks per second, one tick is 100,000
    // units.
    static qint64 unitsPerTick() { return 10'000'000 / sysconf(_SC_CLK_TCK); }

private slots:
    // Qt Test calls this before each test function and data row, so a missing temporary directory
    // stops the row before it writes anything.
    void init() { QVERIFY(m_root.isValid()); }

    void memoryStatus_data()
    {
        QTest::addColumn<QByteArray>("meminfo");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("available");
        QTest::newRow("usual") << QByteArray("MemTotal:       16333736 kB\nMemFree:         1000000 kB\n"
                                             "MemAvailable:    8000000 kB\nBuffers:          123 kB\n")
                               << true << qint64(16333736) * 1024 << qint64(8000000) * 1024;
        // The lines come in reverse order and the last has no line end. 3 kB gives 3 * 1024 = 3072
        // bytes, 2 kB gives 2048.
        QTest::newRow("order free") << QByteArray("MemAvailable: 2 kB\nMemTotal: 3 kB") << true << qint64(3072)
                                    << qint64(2048);
        // MemFree must not stand in for the missing MemAvailable.
        QTest::newRow("no available line") << QByteArray("MemTotal: 3 kB\nMemFree: 2 kB\n") << false << qint64(0)
                                           << qint64(0);
        QTest::newRow("not a number") << QByteArray("MemTotal: x kB\nMemAvailable: 2 kB\n") << false << qint64(0)
                                      << qint64(0);
        QTest::newRow("negative") << QByteArray("MemTotal: 3 kB\nMemAvailable: -2 kB\n") << false << qint64(0)
                                  << qint64(0);
        // The number is the largest qint64, so it parses, but multiplied by 1024 it no longer
        // fits. The read has to fail rather than return a wrapped total.
        QTest::newRow("overflowing bytes") << QByteArray("MemTotal: 9223372036854775807 kB\nMemAvailable: 2 kB\n")
                                           << false << qint64(0) << qint64(0);
        QTest::newRow("empty") << QByteArray() << false << qint64(0) << qint64(0);
    }

    void memoryStatus()
    {
        QFETCH(QByteArray, meminfo);
        QFETCH(bool, ok);
        QFETCH(qint64, total);
        QFETCH(qint64, available);
        writeFixture(QStringLiteral("meminfo"), meminfo);
        qint64 readTotal = 0;
        qint64 readAvailable = 0;
        QCOMPARE(ProcFileSystem(m_root.path()).readMemoryStatus(&readTotal, &readAvailable), ok);
        if (ok) {
            QCOMPARE(readTotal, total);
            QCOMPARE(readAvailable, available);
        }
    }

    void workingSet_data()
    {
        QTest::addColumn<QByteArray>("statm");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("pages");
        // The second field is the one expected, in pages: 25000 pages of 4096 bytes would be
        // 102,400,000 bytes.
        QTest::newRow("usual") << QByteArray("250000 25000 3000 400 0 60000 0\n") << true << qint64(25000);
        // Nothing after the second field is needed, not even a line end.
        QTest::newRow("two fields") << QByteArray("7 5") << true << qint64(5);
        QTest::newRow("one field") << QByteArray("7\n") << false << qint64(0);
        QTest::newRow("garbage") << QByteArray("7 five 1") << false << qint64(0);
    }

    void workingSet()
    {
        QFETCH(QByteArray, statm);
        QFETCH(bool, ok);
        QFETCH(qint64, pages);
        writeFixture(QStringLiteral("self/statm"), statm);
        qint64 bytes = 0;
        QCOMPARE(ProcFileSystem(m_root.path()).readProcessWorkingSet(&bytes), ok);
        if (ok)
            QCOMPARE(bytes, pages * sysconf(_SC_PAGESIZE));
    }

    // In the first row idle is 40 + 5 = 45 ticks with iowait, kernel is 3 + 6 + 7 + 8 + 45 = 69
    // and user is 1 + 2 = 3. The guest fields, 9 and 10, enter none of the sums.
    void systemTimes_data()
    {
        QTest::addColumn<QByteArray>("stat");
        QTest::addColumn<bool>("ok");
        // In clock ticks: idle, kernel (with idle), user.
        QTest::addColumn<QList<qint64>>("ticks");
        // user nice system idle iowait irq softirq steal guest guest_nice
        QTest::newRow("all fields") << QByteArray("cpu  1 2 3 40 5 6 7 8 9 10\ncpu0 1 2 3 4 5 6 7 8 9 10\nintr 5\n")
                                    << true << QList<qint64>{45, 3 + 6 + 7 + 8 + 45, 1 + 2};
        // Fields after idle may be absent and then add nothing: idle 40, kernel 30 + 40 = 70, user
        // 10 + 20 = 30.
        QTest::newRow("older kernel") << QByteArray("cpu 10 20 30 40\n") << true << QList<qint64>{40, 70, 30};
        QTest::newRow("too few fields") << QByteArray("cpu 10 20 30\n") << false << QList<qint64>{};
        // The label must match as a whole word, as "cpu0" also begins with "cpu" but counts a
        // single processor.
        QTest::newRow("per-processor line first") << QByteArray("cpu0 1 2 3 4 5\n") << false << QList<qint64>{};
        QTest::newRow("bad number") << QByteArray("cpu 1 2 x 4 5\n") << false << QList<qint64>{};
        QTest::newRow("empty") << QByteArray() << false << QList<qint64>{};
    }

    void systemTimes()
    {
        QFETCH(QByteArray, stat);
        QFETCH(bool, ok);
        QFETCH(QList<qint64>, ticks);
        writeFixture(QStringLiteral("stat"), stat);
        qint64 idle = 0;
        qint64 kernel = 0;
        qint64 user = 0;
        QCOMPARE(ProcFileSystem(m_root.path()).readSystemTimes(&idle, &kernel, &user), ok);
        if (ok)
            QCOMPARE((QList<qint64>{idle, kernel, user}), (QList<qint64>{ticks.at(0) * unitsPerTick(),
                                                                          ticks.at(1) * unitsPerTick(),
                                                                          ticks.at(2) * unitsPerTick()}));
    }

    void taskTimes_data()
    {
        QTest::addColumn<QByteArray>("stat");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("userTicks");
        QTest::addColumn<qint64>("kernelTicks");
        // Fields 14 and 15 are utime and stime.
        QTest::newRow("usual") << QByteArray("4242 (corvan) S 1 4242 4242 0 -1 4194560 100 0 0 0 731 215 0 0 20 0 9 "
                                             "0 5000 1000 200\n")
                               << true << qint64(731) << qint64(215);
        // The name may itself hold blanks and parentheses, so fields can be counted only from the
        // last closing one. Splitting at blanks, or at the first parenthesis, would shift utime
        // and stime.
        QTest::newRow("name with blanks and parentheses")
            << QByteArray("4242 (a) b (c) S 1 4242 4242 0 -1 4194560 100 0 0 0 17 4 0 0 20 0 9\n") << true
            << qint64(17) << qint64(4);
        // The line ends with field 14, so the user time is there but the kernel time is not; half
        // a result counts as failure.
        QTest::newRow("cut before stime") << QByteArray("4242 (x) S 1 4242 4242 0 -1 4194560 100 0 0 0 17\n")
                                          << false << qint64(0) << qint64(0);
        QTest::newRow("no name") << QByteArray("4242 x S 1 4242 4242 0 -1 4194560 100 0 0 0 17 4 0\n") << false
                                 << qint64(0) << qint64(0);
    }

    void taskTimes()
    {
        QFETCH(QByteArray, stat);
        QFETCH(bool, ok);
        QFETCH(qint64, userTicks);
        QFETCH(qint64, kernelTicks);
        writeFixture(QStringLiteral("self/stat"), stat);
        // The process and its thread 77 get the same line, so one pair of expected values serves
        // both reads.
        writeFixture(QStringLiteral("self/task/77/stat"), stat);
        const ProcFileSystem proc(m_root.path());
        // No row expects -1, so a reader that reports success without storing its results is
        // caught. Note the argument order: kernel first, then user.
        qint64 kernel = -1;
        qint64 user = -1;
        QCOMPARE(proc.readProcessTimes(&kernel, &user), ok);
        if (ok) {
            QCOMPARE(user, userTicks * unitsPerTick());
            QCOMPARE(kernel, kernelTicks * unitsPerTick());
        }
        // Without this reset the values left by the process read would satisfy the thread checks
        // below.
        kernel = user = -1;
        QCOMPARE(proc.readThreadTimes(77, &kernel, &user), ok);
        if (ok) {
            QCOMPARE(user, userTicks * unitsPerTick());
            QCOMPARE(kernel, kernelTicks * unitsPerTick());
        }
        // No row writes a file for thread 78, so this read fails even where the others succeed.
        QVERIFY(!proc.readThreadTimes(78, &kernel, &user));
    }

    // The directory is never created, so every reader must return false when its file cannot be
    // opened.
    void missingRootFailsEveryRead()
    {
        const ProcFileSystem proc(m_root.filePath(QStringLiteral("nothing")));
        qint64 a = 0;
        qint64 b = 0;
        qint64 c = 0;
        QVERIFY(!proc.readMemoryStatus(&a, &b));
        QVERIFY(!proc.readProcessWorkingSet(&a));
        QVERIFY(!proc.readSystemTimes(&a, &b, &c));
        QVERIFY(!proc.readProcessTimes(&a, &b));
        QVERIFY(!proc.readThreadTimes(ProcFileSystem::mainThreadId(), &a, &b));
    }

    // Live numbers can't be known beforehand, so only relations that hold on a running machine are
    // checked.
    void realProcFileSystem()
    {
        const ProcFileSystem proc;
        qint64 total = 0;
        qint64 available = 0;
        QVERIFY(proc.readMemoryStatus(&total, &available));
        QVERIFY(available > 0 && available <= total);
        qint64 workingSet = 0;
        QVERIFY(proc.readProcessWorkingSet(&workingSet));
        QVERIFY(workingSet > 0 && workingSet < total);
        qint64 idle = 0;
        qint64 kernel = 0;
        qint64 user = 0;
        QVERIFY(proc.readSystemTimes(&idle, &kernel, &user));
        // Kernel time includes idle time, hence it can't be the smaller of the two.
        QVERIFY(idle > 0 && kernel >= idle && user > 0);
        // Success alone is checked here, since a process this young may not have used a full tick
        // yet.
        QVERIFY(proc.readProcessTimes(&kernel, &user));
        // On Linux the main thread's id equals the process id.
        QCOMPARE(ProcFileSystem::mainThreadId(), qint64(getpid()));
        QVERIFY(proc.readThreadTimes(ProcFileSystem::mainThreadId(), &kernel, &user));
    }
};

QTEST_GUILESS_MAIN(ProcFileSystemTest)
#include "ProcFileSystemTest.moc"
