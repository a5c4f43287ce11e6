/*
 * Tests disk usage values from the measuring worker up to the monitors, and the lifetime of the
 * workers between them. Monitors of one path share a worker that is a child of the application
 * object, runs while a monitor receives from it and is deleted after the last one is gone. Values,
 * the stop and the deletion all arrive through the event loop of the test thread, so most checks
 * wait with QTRY macros. Two tests create a worker on the stack instead, to use it without any
 * monitor.
 */
#include "DiskUseInfoMonitor.h"
#include "DiskUseInfoWorker.h"
#include "LogCapture.h"
#include "TestFiles.h"
#include "UsageWorkerThread.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using system_info_kit_impl::DiskUseInfoWorker;
using system_info_kit_impl::updateWorkerState;

namespace {

// In milliseconds. Large next to the one-second measuring interval because the workers run at the
// lowest priority and may get little processor time on a busy machine.
constexpr int DiskWaitLimit = 30000;

// Finds workers through their parent, the application object. A stopped worker that waits for its
// deferred deletion is still listed; one created without a parent is not.
QList<DiskUseInfoWorker *> workers()
{
    return qApp->findChildren<DiskUseInfoWorker *>(QString(), Qt::FindDirectChildrenOnly);
}

DiskUseInfoWorker *workerOf(const QString &path)
{
    for (DiskUseInfoWorker *worker : workers()) {
        // The path alone is not enough: updateWorkerState clears the name of a worker it is about
        // to delete, and such a worker still has its path.
        if (worker->path() == path && worker->objectName() == QLatin1String("DiskUseInfoWorker"))
            return worker;
    }
    return nullptr;
}

bool writeFile(const QString &path, qint64 size)
{
    return writeTestFile(path, QByteArray(size, 'x'));
}

} // namespace

// The tests share one temporary directory, so each works under a name of its own in it.
class DiskUseInfoMonitorTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Lets the event loop stop and delete the workers of the finished test, so that none is still
    // there when the next one counts or looks up workers.
    void cleanup() { QTRY_VERIFY_WITH_TIMEOUT(workers().isEmpty(), DiskWaitLimit); }

    void fetch_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<qint64>("usedBytes");
        QTest::newRow("file") << "fetch/one.bin" << false << qint64(300);
        QTest::newRow("directory") << "fetch" << false << qint64(300 + 1200);
        QTest::newRow("empty directory") << "fetch/empty" << false << qint64(0);
        QTest::newRow("missing") << "fetch/missing" << true << qint64(0);
    }

    void fetch()
    {
        QFETCH(QString, relativePath);
        QFETCH(bool, isNull);
        QFETCH(qint64, usedBytes);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("fetch/empty")));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("fetch/one.bin")), 300));
        QVERIFY(writeFile(m_dir.filePath(QStringLiteral("fetch/two.bin")), 1200));

        const QString path = m_dir.filePath(relativePath);
        // Never started: fetch runs once, directly in the test thread.
        DiskUseInfoWorker worker(path, nullptr);
        const DiskUseInfo info = worker.fetch();
        QCOMPARE(info.isNull(), isNull);
        QCOMPARE(info.usedBytes(), usedBytes);
        // A null value carries no path either, so the path cannot be used to tell which file was
        // missing.
        QCOMPARE(info.path(), isNull ? QString() : path);
        if (!isNull) {
            QVERIFY(info.volumeTotalBytes() > 0);
            QVERIFY(info.volumeFreeBytes() > 0 && info.volumeFreeBytes() <= info.volumeTotalBytes());
        }
    }

    void usedBytesRiseWhenFilesAreWritten()
    {
        const QString path = m_dir.filePath(QStringLiteral("growing"));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("growing/sub")));
        QVERIFY(writeFile(path + QStringLiteral("/first.bin"), 1000));
        std::unique_ptr<DiskUseInfoMonitor> monitor(DiskUseInfoMonitor::create(path, nullptr));
        QCOMPARE(monitor->path(), path);
        // The event loop has not run since create, so no measurement can have been delivered.
        QVERIFY(monitor->diskUseInfo().isNull());
        QTRY_COMPARE_WITH_TIMEOUT(monitor->diskUseInfo().usedBytes(), 1000, DiskWaitLimit);
        QCOMPARE(monitor->diskUseInfo().path(), path);

        QVERIFY(writeFile(path + QStringLiteral("/second.bin"), 20000));
        QVERIFY(writeFile(path + QStringLiteral("/sub/third.bin"), 300000));
        // The sum is 1000 + 20000 + 300000. A measurement may fall between the two writes and
        // report 21000 first, so the check waits for the final figure instead of taking the next
        // one.
        QTRY_COMPARE_WITH_TIMEOUT(monitor->diskUseInfo().usedBytes(), 321000, DiskWaitLimit);
    }

    void monitorsOfOnePathShareOneWorker()
    {
        const QString first = m_dir.filePath(QStringLiteral("shared"));
        const QString second = m_dir.filePath(QStringLiteral("other"));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("shared")) && QDir(m_dir.path()).mkpath(QStringLiteral("other")));
        QVERIFY(writeFile(first + QStringLiteral("/a.bin"), 10));

        std::unique_ptr<DiskUseInfoMonitor> a(DiskUseInfoMonitor::create(first, nullptr));
        std::unique_ptr<DiskUseInfoMonitor> b(DiskUseInfoMonitor::create(first, nullptr));
        std::unique_ptr<DiskUseInfoMonitor> c(DiskUseInfoMonitor::create(second, nullptr));
        // Three monitors on two paths make two workers.
        QCOMPARE(workers().size(), 2);
        // QPointer turns null when the worker is deleted, which is how the end of the worker is
        // seen below.
        QPointer<DiskUseInfoWorker> firstWorker = workerOf(first);
        QVERIFY(firstWorker && firstWorker->isRunning());
        QVERIFY(workerOf(second) && workerOf(second)->isRunning());

        QSignalSpy aChanged(a.get(), &DiskUseInfoMonitor::changed);
        QSignalSpy bChanged(b.get(), &DiskUseInfoMonitor::changed);
        QTRY_VERIFY_WITH_TIMEOUT(aChanged.count() >= 1 && bChanged.count() >= 1, DiskWaitLimit);
        QCOMPARE(a->diskUseInfo().usedBytes(), 10);
        QCOMPARE(b->diskUseInfo().usedBytes(), 10);

        a.reset();
        // The destroyed monitor only queues the update with a zero-delay timer. These passes let
        // it run; without them the next check would look at the worker before anything could have
        // stopped it.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(firstWorker && firstWorker->isRunning());
        b.reset();
        // With b gone nothing receives from the worker, so it is stopped and deleted, while the
        // worker of the other path goes on.
        QTRY_VERIFY_WITH_TIMEOUT(firstWorker.isNull(), DiskWaitLimit);
        QVERIFY(workerOf(second) && workerOf(second)->isRunning());
    }

    // Between the stop of an unused worker and its deferred deletion a new
    // monitor of the path must not pick up the doomed worker.
    void newMonitorDuringDeferredDeletionGetsAFreshWorker()
    {
        const QString path = m_dir.filePath(QStringLiteral("respawn"));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("respawn")));
        auto *first = DiskUseInfoMonitor::create(path, nullptr);
        QPointer<DiskUseInfoWorker> doomed = workerOf(path);
        QVERIFY(doomed);
        delete first;
        // Stops the worker, clears its name and schedules its deletion, all without a pass of the
        // event loop, which holds the test in the short moment it is about. If the queued update
        // still runs later, it finds the worker not running and returns.
        updateWorkerState(doomed); // what the zero-delay timer will do
        QVERIFY(!doomed->isRunning());

        std::unique_ptr<DiskUseInfoMonitor> second(DiskUseInfoMonitor::create(path, nullptr));
        DiskUseInfoWorker *fresh = workerOf(path);
        QVERIFY(fresh && fresh != doomed.data() && fresh->isRunning());
        QSignalSpy changed(second.get(), &DiskUseInfoMonitor::changed);
        // Only now does the event loop run: it deletes the old worker while the new one delivers
        // its values.
        QTRY_VERIFY_WITH_TIMEOUT(doomed.isNull() && changed.count() >= 1, DiskWaitLimit);
        QVERIFY(!second->diskUseInfo().isNull());
    }

    void missingPathGivesNullValues()
    {
        std::unique_ptr<DiskUseInfoMonitor> monitor(
            DiskUseInfoMonitor::create(m_dir.filePath(QStringLiteral("not/there")), nullptr));
        QSignalSpy changed(monitor.get(), &DiskUseInfoMonitor::changed);
        // A missing path does not end the measuring: changed keeps coming, each time with a null
        // value.
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() >= 2, DiskWaitLimit);
        QVERIFY(monitor->diskUseInfo().isNull());
    }

    void stopEndsTheThreadWithoutTermination()
    {
        const QString path = m_dir.filePath(QStringLiteral("stopping"));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("stopping")));
        QVERIFY(writeFile(path + QStringLiteral("/a.bin"), 5));
        DiskUseInfoWorker worker(path, nullptr);
        QSignalSpy values(&worker, &DiskUseInfoWorker::diskUseInfoChanged);
        // No monitor takes part, so the test itself starts the worker and has to stop it before it
        // goes out of scope; destroying a running QThread aborts the program.
        worker.start(QThread::LowestPriority);
        QTRY_VERIFY_WITH_TIMEOUT(values.count() >= 1, DiskWaitLimit);
        LogCapture log;
        worker.stop();
        QVERIFY(worker.isFinished());
        // stop logs a critical message when the thread takes longer than StopTimeout, so an empty
        // log shows that it ended in time, even if it was in the pause between two measurements.
        QCOMPARE(log.lines(), QStringList());
        QCOMPARE(values.last().first().value<DiskUseInfo>().usedBytes(), 5);
    }
};

// Creates a QCoreApplication without a GUI, which the workers need as their parent and the tests
// for their event loop.
QTEST_GUILESS_MAIN(DiskUseInfoMonitorTest)
#include "DiskUseInfoMonitorTest.moc"
