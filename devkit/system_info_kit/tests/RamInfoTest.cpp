/*
 * Checks how RamInfoFetcher combines two proc reads into one RamInfo, and what it logs when either
 * fails. The first test feeds it fixture files and compares the captured log lines and all three
 * byte counts. The others check the default-built object and a live measurement around a large
 * allocation.
 */
#include "LogCapture.h"
#include "ProcFileSystem.h"
#include "ProcFixture.h"
#include "RamInfo.h"
#include "RamInfoFetcher.h"

#include <QTest>

#include <vector>

using system_info_kit_impl::ProcFileSystem;
using system_info_kit_impl::RamInfoFetcher;

class RamInfoTest : public QObject
{
    Q_OBJECT

private slots:
    void fromProcFiles_data()
    {
        QTest::addColumn<QByteArray>("meminfo");
        QTest::addColumn<QByteArray>("statm");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QStringList>("log");
        const QByteArray meminfo("MemTotal: 4000 kB\nMemAvailable: 1000 kB\n");
        QTest::newRow("both read") << meminfo << QByteArray("900 10 0 0 0 0 0") << false << QStringList();
        // The second file is valid here, so exactly one message is expected, the one for the
        // memory status.
        QTest::newRow("memory status fails") << QByteArray("MemTotal: 4000 kB\n") << QByteArray("900 10")
                                             << true << QStringList{"critical Error on GlobalMemoryStatusEx call"};
        QTest::newRow("working set fails") << meminfo << QByteArray("900") << true
                                           << QStringList{"critical Error on GetProcessMemoryInfo call"};
    }

    void fromProcFiles()
    {
        QFETCH(QByteArray, meminfo);
        QFETCH(QByteArray, statm);
        QFETCH(bool, isNull);
        QFETCH(QStringList, log);
        ProcFixture proc;
        QVERIFY(proc.write(QStringLiteral("meminfo"), meminfo));
        QVERIFY(proc.write(QStringLiteral("self/statm"), statm));
        // Created before the fetch, so that the messages of the fetch are captured.
        LogCapture capture;
        const RamInfo info = RamInfoFetcher::fetch(ProcFileSystem(proc.root()));
        QCOMPARE(capture.lines(), log);
        QCOMPARE(info.isNull(), isNull);
        // A null result carries zeros throughout: in the last row meminfo reads well, yet its
        // total and available bytes must not show through.
        QCOMPARE(info.totalBytes(), isNull ? 0 : 4000 * 1024);
        QCOMPARE(info.availableBytes(), isNull ? 0 : 1000 * 1024);
        QCOMPARE(info.processWorkingSetBytes(), isNull ? 0 : 10 * sysconf(_SC_PAGESIZE));
    }

    void defaultIsNull()
    {
        const RamInfo info;
        QVERIFY(info.isNull());
        QCOMPARE(info.totalBytes() + info.availableBytes() + info.processWorkingSetBytes(), 0);
    }

    void workingSetGrowsWithTouchedMemory()
    {
        const RamInfo before = RamInfo::fetch();
        QVERIFY(!before.isNull());
        QVERIFY(before.availableBytes() > 0 && before.availableBytes() <= before.totalBytes());

        // 64 MiB is large enough to stand out against the other memory changes of the process.
        constexpr qint64 size = 64 * 1024 * 1024;
        std::vector<char> memory(size);
        // Memory counts towards the working set once it is touched; a write every 4096 bytes
        // reaches each page of that size or larger.
        for (qint64 i = 0; i < size; i += 4096)
            memory[i] = char(i);
        const RamInfo after = RamInfo::fetch();
        // Half the size, 32 MiB, is asked for, which leaves room for pages that are released or
        // swapped out in between.
        QVERIFY2(after.processWorkingSetBytes() - before.processWorkingSetBytes() > size / 2,
                 qPrintable(QStringLiteral("%1 -> %2")
                                .arg(before.processWorkingSetBytes())
                                .arg(after.processWorkingSetBytes())));
        QCOMPARE(after.totalBytes(), before.totalBytes());
    }
};

QTEST_GUILESS_MAIN(RamInfoTest)
#include "RamInfoTest.moc"
